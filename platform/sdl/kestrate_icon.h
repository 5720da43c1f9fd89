// The window icon, made from data/kestrate.svg by tools/make-icon-pixels.
// Do not edit: run that tool again.
#pragma once

#include <cstdint>

namespace plat {

constexpr int kIconSize = 64;

// Colour of each letter of the rows below, 0xRRGGBB, from 'a' on.
constexpr std::uint32_t kIconColours[] = {0x000000, 0xFF0000, 0xFFFF00,
                                          0xFFFFFF, 0x808080, 0x0000FF};

constexpr const char* kIconRows[] = {
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "abbbbbbbbbbbbbbbbbbbbaccccccccccccccccccccacccccccccccccccccccca",
    "abbbbbbbbbbbbbbbbbbbbaccccccccccccccccccccacccccccccccccccccccca",
    "abbbbbbbbbbbbbbbbbbbbaccccccccccccccccccccacccccccccccccccccccca",
    "abbbbbbbbbbbbbbbbbbbbacccbbbbbbbbbbbbbbcccacccddddddddddddddccca",
    "abbbbbbbbbbbbbbbbbbbbacccbbbbbbbbbbbbbbcccacccddddddddddddddccca",
    "abbbbbbbbbbbbbbbbbbbbacccbbbbbbbbbbbbbbcccacccddddddddddddddccca",
    "abbbbbbbbbbbbbbbbbbbbacccbbbbbbbbbbbbbbcccacccddddddddddddddccca",
    "abbbbbbbbbbbbbbbbbbbbacccbbbbbbbbbbbbbbcccacccddddddddddddddccca",
    "abbbbbbbbbbbbbbbbbbbbacccbbbbbbbbbbbbbbcccacccddddddddddddddccca",
    "abbbbbbbbbbbbbbbbbbbbacccbbbbbbbbbbbbbbcccacccddddddddddddddccca",
    "abbbbbbbbbbbbbbbbbbbbacccbbbbbbbbbbbbbbcccacccddddddddddddddccca",
    "abbbbbbbbbbbbbbbbbbbbacccbbbbbbbbbbbbbbcccacccddddddddddddddccca",
    "abbbbbbbbbbbbbbbbbbbbacccbbbbbbbbbbbbbbcccacccddddddddddddddccca",
    "abbbbbbbbbbbbbbbbbbbbacccbbbbbbbbbbbbbbcccacccddddddddddddddccca",
    "abbbbbbbbbbbbbbbbbbbbacccbbbbbbbbbbbbbbcccacccddddddddddddddccca",
    "abbbbbbbbbbbbbbbbbbbbacccbbbbbbbbbbbbbbcccacccddddddddddddddccca",
    "abbbbbbbbbbbbbbbbbbbbacccbbbbbbbbbbbbbbcccacccddddddddddddddccca",
    "abbbbbbbbbbbbbbbbbbbbaccccccccccccccccccccacccccccccccccccccccca",
    "abbbbbbbbbbbbbbbbbbbbaccccccccccccccccccccacccccccccccccccccccca",
    "abbbbbbbbbbbbbbbbbbbbaccccccccccccccccccccacccccccccccccccccccca",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "accccccccccccccccccccaeeeeeeeeeeeeeeeeeeeeadddddddddddddddddddda",
    "accccccccccccccccccccaeeeeeeeeeeeeeeeeeeeeadddddddddddddddddddda",
    "accccccccccccccccccccaeeeeeeeeeeeeeeeeeeeeadddddddddddddddddddda",
    "acccddddddddddddddcccaeeeaaaaaaaaaaaaaaeeeadddddddddddddddddddda",
    "acccddddddddddddddcccaeeeaaaaaaaaaaaaaaeeeadddddddddddddddddddda",
    "acccddddddddddddddcccaeeeaaaaaaaaaaaaaaeeeadddddddddddddddddddda",
    "acccddddddddddddddcccaeeeaaaaaaaaaaaaaaeeeadddddddddddddddddddda",
    "acccddddddddddddddcccaeeeaaaaaaaaaaaaaaeeeadddddddddddddddddddda",
    "acccddddddddddddddcccaeeeaaaaaaaaaaaaaaeeeadddddddddddddddddddda",
    "acccddddddddddddddcccaeeeaaaaaaaaaaaaaaeeeadddddddddddddddddddda",
    "acccddddddddddddddcccaeeeaaaaaaaaaaaaaaeeeadddddddddddddddddddda",
    "acccddddddddddddddcccaeeeaaaaaaaaaaaaaaeeeadddddddddddddddddddda",
    "acccddddddddddddddcccaeeeaaaaaaaaaaaaaaeeeadddddddddddddddddddda",
    "acccddddddddddddddcccaeeeaaaaaaaaaaaaaaeeeadddddddddddddddddddda",
    "acccddddddddddddddcccaeeeaaaaaaaaaaaaaaeeeadddddddddddddddddddda",
    "acccddddddddddddddcccaeeeaaaaaaaaaaaaaaeeeadddddddddddddddddddda",
    "acccddddddddddddddcccaeeeaaaaaaaaaaaaaaeeeadddddddddddddddddddda",
    "accccccccccccccccccccaeeeeeeeeeeeeeeeeeeeeadddddddddddddddddddda",
    "accccccccccccccccccccaeeeeeeeeeeeeeeeeeeeeadddddddddddddddddddda",
    "accccccccccccccccccccaeeeeeeeeeeeeeeeeeeeeadddddddddddddddddddda",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "affffffffffffffffffffaddddddddddddddddddddaffffffffffffffffffffa",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
};

}  // namespace plat
