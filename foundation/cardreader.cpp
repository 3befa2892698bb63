#include "cardreader.h"

#include <QFile>
#include <QSaveFile>
#include <QSerialPort>
#include <cstring>
#include <memory>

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

// The serial protocol: a command byte ('R' read, 'W' write followed by the text and a zero),
// answered by the card's text ended by a zero byte, or by a single 0x00 after a write.
bool serialExchange(const QByteArray &request, QByteArray *reply)
{
    QSerialPort *port = state().port.get();
    if (!port || !port->isOpen())
        return false;
    port->write(request);
    if (!port->waitForBytesWritten(1000))
        return false;
    QByteArray answer;
    while (!answer.contains('\0')) {
        if (!port->waitForReadyRead(2000))
            return false;
        answer += port->readAll();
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
        QFile file(state().cardFile);
        if (!file.open(QIODevice::ReadOnly))
            return failure;
        text = file.readAll();
        if (text.contains('\0'))
            text.truncate(text.indexOf('\0'));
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
