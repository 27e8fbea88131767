#pragma once
// Numbers as the windows and the printed report show them, in Spanish: "," for decimals and "."
// for thousands. Display only: stored texts keep the "." that the files need. Plain C++, for the
// report's text as for the windows.

#include <string>
#include <string_view>

namespace brivalon {

// A stored amount as shown, with the decimals it was stored with ("2.76" gives "2,76",
// "1500.5" gives "1.500,5"); a text that is not a plain number (empty, the exponent form) is
// shown as stored.
std::string TextoImporteMostrado(std::string_view guardado);

} // namespace brivalon
