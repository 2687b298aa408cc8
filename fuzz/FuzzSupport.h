#pragma once

#include <QByteArray>
#include <QLocale>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace orvane::fuzz {

// The first byte of an input chooses the locale the rest is read under:
// Italian (decimal ",", dates dd/MM/yyyy) or English (decimal ".",
// dates M/d/yy), as operators' machines are set.
inline QByteArray choose_locale(const uint8_t* data, size_t size)
{
    if (size == 0) {
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        return {};
    }
    QLocale::setDefault(data[0] % 2 == 0 ? QLocale(QLocale::Italian, QLocale::Italy)
                                         : QLocale(QLocale::English, QLocale::UnitedStates));
    return QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
}

// A broken promise: reported as a crash, so that libFuzzer keeps the input.
[[noreturn]] inline void broken(const char* what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

} // namespace orvane::fuzz
