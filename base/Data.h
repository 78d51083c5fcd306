// SPDX-License-Identifier: EUPL-1.2
#pragma once
// A calendar day: the one date type of the programs. The engine reads a birth date into
// it, the place data's periods are made of such days, and the clock (base/Orologio.h)
// tells today as one.

namespace quadrix {

struct Data {
    int Giorno = 0;  // 1-31
    int Mese = 0;    // 1-12
    int Anno = 0;    // the full year

    friend bool operator==(const Data&, const Data&) = default;
};

}  // namespace quadrix
