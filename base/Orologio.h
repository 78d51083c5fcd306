// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The one clock of the programs, in local time as users expect it. A program reads it
// once per command (the companion once per run), so that everything a command does sees
// the same day, also at midnight on New Year's Eve; the engine and the place look-ups are
// given that day or its year and never read a clock themselves. Tests fix the time with
// OrologioFisso.

#include <ctime>

#include "base/Data.h"

namespace quadrix {

// A local day and the time of day.
struct DataOra : Data {
    int Ore = 0;  // 0-23
    int Minuti = 0;
    int Secondi = 0;

    friend bool operator==(const DataOra&, const DataOra&) = default;
};

class Orologio {
public:
    virtual ~Orologio() = default;
    virtual DataOra Adesso() const = 0;
    // Today, without the time of day.
    Data Oggi() const { return static_cast<const Data&>(Adesso()); }
    int AnnoCorrente() const { return Adesso().Anno; }
};

// The system clock in local time.
class OrologioDiSistema final : public Orologio {
public:
    DataOra Adesso() const override {
        const std::time_t ora = std::time(nullptr);
        std::tm locale{};
        localtime_r(&ora, &locale);
        return {{locale.tm_mday, locale.tm_mon + 1, locale.tm_year + 1900},
                locale.tm_hour,
                locale.tm_min,
                locale.tm_sec};
    }
};

// Always the time it was given.
class OrologioFisso final : public Orologio {
public:
    explicit OrologioFisso(const DataOra& istante) : m_istante(istante) {}
    void Imposta(const DataOra& istante) { m_istante = istante; }
    DataOra Adesso() const override { return m_istante; }

private:
    DataOra m_istante;
};

}  // namespace quadrix
