/*
 * Hashes and checks operator passwords, and encrypts single values for the configuration file,
 * using libsodium. protect() and unprotect() are a pair that share a key file, a text prefix and
 * one byte layout, so a change to any of these makes stored values unreadable. The public
 * functions that call libsodium first pass through ensureSodium(), and failures are thrown as
 * FoundationError.
 */
#include "secrets.h"
#include "inifile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <sodium.h>

namespace Secrets {

namespace {

const QString protectedPrefix = QStringLiteral("ENC1:");

void ensureSodium()
{
    // sodium_init() answers 0 the first time, 1 when already initialised and -1 on failure, so
    // only a negative value is an error. The result is kept, and a failure makes each later call
    // throw too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw FoundationError(QStringLiteral("加密库初始化失败！"));
}

// protect() passes create as true. unprotect() passes false, because a newly made key could never
// open a value encrypted with another one.
QByteArray loadKey(const QString &keyFile, bool create)
{
    QFile file(keyFile);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        if (key.size() == crypto_secretbox_KEYBYTES)
            return key;
    }
    if (!create)
        throw FoundationError(QStringLiteral("密钥文件不存在或已损坏：") + keyFile);
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(key.data(), key.size());
    QDir().mkpath(QFileInfo(keyFile).absolutePath());
    QFile out(keyFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FoundationError(QStringLiteral("无法写入密钥文件：") + keyFile);
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(key);
    return key;
}

} // namespace

QString hashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), utf8.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw FoundationError(QStringLiteral("密码加密失败！"));
    return QString::fromLatin1(out);
}

bool isHashed(const QString &stored) { return stored.startsWith(QLatin1String("$argon2")); }

bool verifyPassword(const QString &password, const QString &stored)
{
    if (!isHashed(stored))
        return password == stored;
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), utf8.size()) == 0;
}

QString protect(const QString &clear, const QString &keyFile)
{
    ensureSodium();
    const QByteArray key = loadKey(keyFile, true);
    const QByteArray message = clear.toUtf8();
    // The layout is a 24-byte nonce, a 16-byte authentication tag, then the encrypted text. A
    // 10-byte password gives 50 bytes, which is 68 Base64 characters behind the prefix. The nonce
    // is drawn anew for each call, so equal passwords give different results.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(message.constData()),
                          message.size(), nonce, reinterpret_cast<const unsigned char *>(key.constData()));
    return protectedPrefix + QString::fromLatin1(box.toBase64());
}

QString unprotect(const QString &stored, const QString &keyFile)
{
    // Blanks around a protected value are not part of it; a clear text keeps them.
    const QString value = stored.trimmed();
    if (!value.startsWith(protectedPrefix))
        return stored;
    ensureSodium();
    const QByteArray key = loadKey(keyFile, false);
    const QByteArray box = QByteArray::fromBase64(value.mid(protectedPrefix.size()).toLatin1());
    // Must come before the subtraction below, which would give a negative size for a shorter box.
    // Exactly 40 bytes is valid and stands for an empty text.
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        throw FoundationError(QStringLiteral("配置中的密码已损坏！"));
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    QByteArray clear(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    // The tag is checked before anything is decrypted, so a different key or a changed byte ends
    // in the exception, not in garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(clear.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   box.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        throw FoundationError(QStringLiteral("配置中的密码无法解密！"));
    return QString::fromUtf8(clear);
}

QString generatePassword()
{
    ensureSodium();
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString password;
    // sizeof counts the closing zero byte, hence the minus 1: the index runs from 0 to 55 over the
    // 56 characters, each equally likely.
    for (int i = 0; i < 12; ++i)
        password += QLatin1Char(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]);
    return password;
}

} // namespace Secrets
