#pragma once
// The status that the chat library reports through its status callback, in the form in which
// the card keeps and compares it: the status's leading number, read and written again in C
// notation whatever the process's locale.

#include <string>
#include <string_view>

namespace hgs {

// The leading number of `status` (spaces, tabs and line feeds passed over wherever they stand,
// then sign, digits, a point with digits, an exponent with digits), written with up to 15
// significant digits as printf's "%.15g" in the C locale: "6", "6.5", "1.23456789012346e+15".
// A status without digits reads as "0", minus zero as "0", and a number beyond a double as
// "inf" or "-inf": never "6".
std::u16string normalisedStatus(std::u16string_view status);

} // namespace hgs
