#include "cardreader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QSerialPort>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <unistd.h>

namespace {

struct ReaderState
{
    QString cardFile;
    std::unique_ptr<QSerialPort> port;
};

ReaderState &state()
{
    static ReaderState s;
    return s;
}

constexpr int cardTextSize = 250;
constexpr int failure = 1;
// A card never holds more than its text and the zero that ends it, and answers at once: a
// device or file that goes on (a stream, a pipe nobody closes) is cut off, never waited for.
constexpr int cardBytes = cardTextSize + 1;
constexpr int answerMs = 2000;

// Reads the card file: at most what a card holds, ending at a zero byte, at its end or when
// nothing more comes within the answer time. False when it cannot be read.
bool readCardFile(const QString &path, QByteArray *text)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    QByteArray data;
    QElapsedTimer clock;
    clock.start();
    bool ok = true;
    char chunk[cardBytes];
    while (data.size() < cardBytes && !data.contains('\0')) {
        const ssize_t got = ::read(fd, chunk, cardBytes - data.size());
        if (got > 0) {
            data.append(chunk, got);
            continue;
        }
        if (got == 0)
            break; // the end of the file
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            ok = false;
            break;
        }
        const qint64 left = answerMs - clock.elapsed();
        pollfd wait{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&wait, 1, int(left)) <= 0) {
            ok = false; // a pipe or device that does not answer in time
            break;
        }
    }
    ::close(fd);
    if (!ok)
        return false;
    if (data.contains('\0'))
        data.truncate(data.indexOf('\0'));
    *text = data;
    return true;
}

// The serial protocol: a command byte ('R' read, 'W' write followed by the text and a zero),
// answered by the card's text ended by a zero byte, or by a single 0x00 after a write.
bool serialExchange(const QByteArray &request, QByteArray *reply)
{
    QSerialPort *port = state().port.get();
    if (!port || !port->isOpen())
        return false;
    port->clear(QSerialPort::Input); // what a cut-off answer left behind is no answer to this one
    port->write(request);
    if (!port->waitForBytesWritten(1000))
        return false;
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    while (!answer.contains('\0')) {
        const qint64 left = answerMs - clock.elapsed();
        if (answer.size() >= cardBytes || left <= 0 || !port->waitForReadyRead(int(left)))
            return false;
        answer += port->read(cardBytes - answer.size());
    }
    if (reply)
        *reply = answer.left(answer.indexOf('\0'));
    return true;
}

} // namespace

int HCE300_Open(int port)
{
    if (!state().cardFile.isEmpty())
        return QFile::exists(state().cardFile) ? 0 : failure;
    if (port < 1)
        return failure;
    auto serial = std::make_unique<QSerialPort>();
    serial->setPortName(QStringLiteral("/dev/ttyS%1").arg(port - 1));
    serial->setBaudRate(QSerialPort::Baud9600);
    if (!serial->open(QIODevice::ReadWrite))
        return failure;
    state().port = std::move(serial);
    return 0;
}

int HCE300_Read(int, char *buffer)
{
    QByteArray text;
    if (!state().cardFile.isEmpty()) {
        if (!readCardFile(state().cardFile, &text))
            return failure;
    } else if (!serialExchange(QByteArray("R"), &text)) {
        return failure;
    }
    text.truncate(cardTextSize);
    std::memcpy(buffer, text.constData(), text.size());
    buffer[text.size()] = '\0';
    return 0;
}

int HCE300_Write(int, const char *text)
{
    const QByteArray data = QByteArray(text).left(cardTextSize);
    if (!state().cardFile.isEmpty()) {
        if (!QFile::exists(state().cardFile))
            return failure;
        QSaveFile file(state().cardFile);
        if (!file.open(QIODevice::WriteOnly))
            return failure;
        file.write(data);
        return file.commit() ? 0 : failure;
    }
    return serialExchange(QByteArray("W") + data + '\0', nullptr) ? 0 : failure;
}

int HCE300_Close()
{
    if (state().port)
        state().port->close();
    state().port.reset();
    return 0;
}

namespace CardReader {

void setCardFile(const QString &path) { state().cardFile = path; }
QString cardFile() { return state().cardFile; }

int readText(QString *text)
{
    char buffer[cardTextSize + 1] = {};
    const int result = HCE300_Read(2, buffer);
    if (result == 0 && text)
        *text = QString::fromUtf8(buffer);
    return result;
}

int writeText(const QString &text)
{
    const QByteArray data = text.toUtf8().left(cardTextSize);
    return HCE300_Write(2, data.constData());
}

} // namespace CardReader
