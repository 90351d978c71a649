// What a prize screen says when its step was refused before anything was written: a full disk,
// another write failure, an amount too wide, in the error window the ticket store uses for its own.
#pragma once
#include <string>

namespace shell {
struct Session;
}

namespace prizes {

// The step's own words: the line after "Disco lleno: no hay espacio para" on a full disk, and the
// two lines of any other failure.
struct NotWrittenTexts {
  std::string full;
  std::string other1;
  std::string other2;
};

inline const NotWrittenTexts kCancelNotWritten{"eliminar. No se elimin\xa2 nada.", "No se pudo eliminar el ticket en el",
                                               "disco. No se elimin\xa2 nada."};
inline const NotWrittenTexts kPaymentNotWritten{"pagar el ticket. No se pag\xa2 nada.", "No se pudo pagar el ticket en el",
                                                "disco. No se pag\xa2 nada."};
inline const NotWrittenTexts kPrizesNotWritten{"grabar los premios. No se grab\xa2 nada.",
                                               "No se pudo grabar los premios en el", "disco. No se grab\xa2 nada."};

// The window until a key: `failure` ENOSPC (the disk is full) or any other error.
void tellNotWritten(shell::Session& s, int failure, const NotWrittenTexts& texts);

// The same window for the prize computation's amount that `table` cannot hold: "`what` no cabe",
// "en `table`. No se grabó nada."
void tellTooWide(shell::Session& s, const std::string& what, const std::string& table);

}  // namespace prizes
