// The checks a ticket passes before it may be cancelled, line by line: its lottery still open today,
// its list not yet issued (a seller is held until the manager comes); the refusal window; and the
// text each line shows in the list of the ticket.
#pragma once
#include <string>
#include <vector>

#include "prizes/cancelareas.h"
#include "shell/session.h"

namespace prizes::cancel {

// The refusal of a line whose lottery closed.
inline constexpr const char* kClosed = "      ya cerro el sorteo...";

// The "E R R O R" window with "Este ticket no se puede eliminar" and `why` below it, shown for 5
// seconds or until a key.
void refuse(shell::Session& s, const std::string& why);

// The hold of a seller whose ticket has an issued list: BLOQUEO.MEM saved (the serial), "POR FAVOR
// LLAME AL GERENTE" shown and the manager password asked until it is typed (Esc does not leave),
// then BLOQUEO.MEM erased. A terminal switched off meanwhile is held again at its next start-up.
void holdForManager(shell::Session& s, double ser);

// What keeps a line from being cancelled now: its lottery closed (its closing time passed, or it
// has none) or the line was sold before today; or, for anyone but the manager, the list of its date,
// lottery and game mode was issued.
enum class LineBar { None, Closed, ListIssued };
LineBar lineBar(shell::Session& s, const Line& l);

// The ticket's lines checked in order: a line whose lottery has closed (or has no closing time) or that
// was sold before today is refused with "ya cerro el sorteo..."; a line whose date, lottery and game
// mode have an issued list holds a seller until the manager comes (the manager goes on). False when
// the screen must end (refused or held); otherwise `shown` receives the text of every line.
bool checkLines(shell::Session& s, double ser, const std::vector<Line>& lines, std::vector<std::string>& shown);

}  // namespace prizes::cancel
