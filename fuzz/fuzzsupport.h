#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <cstdio>
#include <cstdlib>

// A failed property: the input is kept by libFuzzer as a crash.
#define FUZZ_REQUIRE(condition, what)                                                       \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::fprintf(stderr, "property failed: %s\n", qPrintable(what));               \
            std::abort();                                                                   \
        }                                                                                   \
    } while (0)

// The input cut into text pieces at zero bytes.
inline QList<QString> pieces(const uint8_t *data, size_t size, int count)
{
    QList<QByteArray> parts = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    QList<QString> texts;
    for (int i = 0; i < count; ++i)
        texts << QString::fromUtf8(parts.value(i));
    return texts;
}

// Qt wants an application object for file and locale services.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    Q_UNUSED(app);
}
