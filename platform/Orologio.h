#pragma once
// The clock the windows read (the status bar's clock, the default year of issue),
// behind an interface so that tests can fix the time.

#include <ctime>

namespace quadrix {

// A local date and time.
struct DataOra {
    int Anno = 0;
    int Mese = 0;    // 1-12
    int Giorno = 0;  // 1-31
    int Ore = 0;     // 0-23
    int Minuti = 0;
    int Secondi = 0;

    friend bool operator==(const DataOra&, const DataOra&) = default;
};

class Orologio {
public:
    virtual ~Orologio() = default;
    virtual DataOra Adesso() const = 0;
    int AnnoCorrente() const { return Adesso().Anno; }
};

// The system clock in local time.
class OrologioDiSistema final : public Orologio {
public:
    DataOra Adesso() const override {
        const std::time_t ora = std::time(nullptr);
        std::tm locale{};
        localtime_r(&ora, &locale);
        return {locale.tm_year + 1900, locale.tm_mon + 1, locale.tm_mday,
                locale.tm_hour,        locale.tm_min,     locale.tm_sec};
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
