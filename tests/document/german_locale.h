#pragma once

#include <clocale>
#include <string>

#include <QLocale>

// Switches the C library's numbers and Qt's default locale to German, whose
// decimal separator is ",", and restores both. scripts/packages.sh
// generates de_DE.UTF-8.
class GermanLocale {
public:
    GermanLocale()
        : previousNumeric(std::setlocale(LC_NUMERIC, nullptr))
    {
        active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    ~GermanLocale()
    {
        std::setlocale(LC_NUMERIC, previousNumeric.c_str());
        QLocale::setDefault(previousDefault);
    }

    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    bool active = false;

private:
    std::string previousNumeric;
    QLocale previousDefault;
};
