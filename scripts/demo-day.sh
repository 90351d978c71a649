#!/usr/bin/env bash
# One working day of the demo agency, driven through the real program under tmux, for comparing
# two builds: the tables, indexes and printouts the day leaves are written as text to
# DAY_DIR/day.txt (scripts/demo-day-dump.py), so that two runs compare with diff:
#
#   scripts/demo-day.sh build /tmp/day-a && scripts/demo-day.sh ../other/build /tmp/day-b
#   diff /tmp/day-a/day.txt /tmp/day-b/day.txt
#
# BUILD_DIR holds shell/quimbara and install/quimbara-setup; DAY_DIR must not exist. The day sells
# on the demo lotteries, so it cannot run in the last minutes before midnight. Every step waits for
# what the screen must show (polling the pane), never for a fixed time; a step whose text does not
# come within 20 seconds ends the run with the screen in DAY_DIR/failed-screen.txt. Needs tmux and
# Debian's python3-dbfread.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR DAY_DIR" >&2
  exit 2
fi
build=$(realpath "$1")
day=$2
here=$(cd "$(dirname "$0")" && pwd)
program=$build/shell/quimbara
setup=$build/install/quimbara-setup
for f in "$program" "$setup"; do
  [ -x "$f" ] || { echo "$f is not built" >&2; exit 2; }
done
[ -e "$day" ] && { echo "$day exists already" >&2; exit 2; }
minute=$((10#$(date +%H) * 60 + 10#$(date +%M)))
if [ $minute -ge $((23 * 60 + 30)) ]; then
  echo "the demo lotteries close before midnight: run the day earlier" >&2
  exit 2
fi

mkdir -p "$day/drive-a"
day=$(realpath "$day")
"$setup" "$day/data" --demo >/dev/null

sock=demo-day-$$
tm() { tmux -L "$sock" "$@"; }
trap 'tm kill-server 2>/dev/null || true' EXIT

screen() { tm capture-pane -p -t qb 2>/dev/null || true; }
fail() {
  screen >"$day/failed-screen.txt"
  echo "demo day: $1 (screen in $day/failed-screen.txt)" >&2
  exit 1
}
# Sends each argument as one key (tmux key names: Enter, F2, Escape, Up, BSpace …).
keys() { for k in "$@"; do tm send-keys -t qb "$k"; done; }
# Sends the characters of a text one by one.
type_text() {
  local s=$1 i
  for ((i = 0; i < ${#s}; i++)); do tm send-keys -t qb -l "${s:i:1}"; done
}
# Until one of the texts shows; prints the first that does.
wait_any() {
  local i t pane
  for ((i = 0; i < 200; i++)); do
    pane=$(screen)
    for t in "$@"; do
      if [[ $pane == *"$t"* ]]; then printf '%s\n' "$t"; return 0; fi
    done
    sleep 0.1
  done
  fail "none of [$*] came"
}
wait_for() { wait_any "$1" >/dev/null; }
wait_gone() {
  local i
  for ((i = 0; i < 200; i++)); do
    [[ $(screen) == *"$1"* ]] || return 0
    sleep 0.1
  done
  fail "\"$1\" stayed"
}
cursor_at() {
  local i
  for ((i = 0; i < 200; i++)); do
    [ "$(tm display-message -p -t qb '#{cursor_x}')" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the cursor never came to column $1"
}
step() { echo "demo day: $*"; }

tm new-session -d -s qb -x 80 -y 25 -c "$day/data" \
  -e CAJA=1 -e LANG=C.UTF-8 -e TERM=xterm-256color -e QUIMBARA_DRIVE_A="$day/drive-a" "$program"

# The item under the menu's light bar (the one drawn in bright white on bright red).
selected() {
  tm capture-pane -p -e -t qb 2>/dev/null | perl -ne 'if ($. > 2 && /\e\[97m\e\[101m([^\e]+)/) { print "$1\n"; exit }'
}
# Moves the open drop-down's bar down to the item that begins with $1 and chooses it.
choose() {
  local i before
  for ((i = 0; i < 20; i++)); do
    before=$(selected)
    if [[ $before == "$1"* ]]; then keys Enter; return 0; fi
    keys Down
    local j
    for ((j = 0; j < 50; j++)); do [ "$(selected)" != "$before" ] && break; sleep 0.1; done
  done
  fail "no item \"$1\" in the drop-down"
}
# Presses $1 until $2 shows, waiting for the screen to change after each press.
press_until() {
  local i j before
  for ((i = 0; i < 10; i++)); do
    before=$(screen)
    [[ $before == *"$2"* ]] && return 0
    keys "$1"
    for ((j = 0; j < 50; j++)); do [ "$(screen)" != "$before" ] && break; sleep 0.1; done
  done
  fail "\"$2\" never came with $1"
}
# The number field of the sales screen waits at column 6, the lottery field at column 2.
at_number() { cursor_at 6; }
# A bet: number keys, Enter, amount, Enter; waits for the ticket's new total ($3, as 54.00).
bet() {
  at_number
  type_text "$1"; keys Enter; type_text "$2"; keys Enter
  wait_for "$(printf 'Total = %7s' "$3")"
}
# A window that waits for a key in one build may come and go by itself in another: wait until it
# either says it waits (then press Enter) or is gone.
dismiss() {
  local text=$1 waits=$2 i pane
  wait_for "$text"
  for ((i = 0; i < 200; i++)); do
    pane=$(screen)
    if [[ $pane == *"$waits"* ]]; then keys Enter; wait_gone "$waits"; return 0; fi
    [[ $pane == *"$text"* ]] || return 0
    sleep 0.1
  done
  fail "\"$text\" neither went nor waited"
}

# Until $1 shows (true) or $2 is gone (false): for a step that waits for a key in one build and
# goes on by itself in another.
shown_or_gone() {
  local i pane
  for ((i = 0; i < 200; i++)); do
    pane=$(screen)
    [[ $pane == *"$1"* ]] && return 0
    [[ $pane == *"$2"* ]] || return 1
    sleep 0.1
  done
  fail "neither \"$1\" came nor \"$2\" went"
}
printer=$day/data/LPT1_1.PRN
printed_size() { stat -c %s "$printer" 2>/dev/null || echo 0; }
# Until the printer file has grown past $1 bytes.
wait_printed() {
  local i
  for ((i = 0; i < 200; i++)); do
    [ "$(printed_size)" -gt "$1" ] && return 0
    sleep 0.1
  done
  fail "nothing more was printed"
}

# ---- The day ------------------------------------------------------------------------------------
step "cash movements: FON 100.00 and GAS 30.00"
wait_for "Re-imprimir ticket"
keys Up
choose "Movimiento"
wait_for "Actualizar INGRESOS y GASTOS"
keys Enter
wait_for "FON FONDO DE CAJA"
keys Enter
wait_for "FONDO DE CAJA"
keys Enter; type_text 100; keys Enter
wait_for "100.00"
keys Down Enter
wait_for "GAS GASTOS VARIOS"
keys Down Enter
wait_gone "GAS GASTOS VARIOS    G"
keys Enter; type_text 30; keys Enter
wait_for "Saldo :        70.00"
keys Escape
wait_for "Re-imprimir ticket"

step "ticket 1: straight, a terminal, a run, two signs, the terminals of its triples (F3), F2"
keys Down
choose "Vender Loter"
wait_for "Serial : 00000001"
bet 123 2 2.00
bet 45 1 3.00
bet '56*' 3 33.00
keys Up; cursor_at 2; type_text ZOD; keys Enter
at_number; type_text 321; keys Enter
wait_for "Seleccione El Signo"
keys Right Enter          # the menu opens on ARIES: TAURO
wait_gone "Seleccione El Signo"
type_text 2; keys Enter
wait_for "Total =   35.00"
at_number; type_text 500; keys Enter
wait_for "Seleccione El Signo"
keys Left Left Enter      # from TAURO back over ARIES to TODOS: a bet on each sign
wait_gone "Seleccione El Signo"
type_text 1; keys Enter
wait_for "Total =   47.00"
keys F3
wait_for "Terminales x"
type_text 1; keys Enter
wait_gone "Terminales x"
wait_any "Total =" >/dev/null
keys F2
wait_for "Serial : 00000002"

step "ticket 2: a triple cut to its limit, then F2"
keys Up; cursor_at 2; type_text AUR; keys Enter
at_number; type_text 888; keys Enter; type_text 60; keys Enter
wait_for "Solo lo puedes vender por Bs. 50.00"
wait_gone "Solo lo puedes vender por Bs."
wait_for "Total =   50.00"
bet 777 4 54.00
keys F2
wait_for "Serial : 00000003"

step "ticket 3: a number whose limit is 0 is refused at F2, nothing stored, the ticket left"
keys Up; cursor_at 2; type_text OCA; keys Enter
bet 000 1 1.00
keys F2
dismiss "Monto m" "F2 graba lo que queda"
at_number
keys Escape; cursor_at 2; keys Escape
# Leaving asks first while the ticket still holds the refused bet; its answer stands on No: Home is Sí.
if [ "$(wait_any "Salir sin grabar" "Esta seguro de salir" "Re-imprimir ticket")" != "Re-imprimir ticket" ]; then
  keys Home Enter
fi
wait_for "Re-imprimir ticket"

step "ticket 3 again: OCA, F8 stores it without printing"
choose "Vender Loter"
wait_for "Serial : 00000003"
keys Up; cursor_at 2; type_text OCA; keys Enter
bet 456 3 3.00
bet 12 2 5.00
keys F8
if [ "$(wait_any "grabado sin imprimir" "Re-imprimir ticket")" != "Re-imprimir ticket" ]; then
  keys Enter
fi
wait_for "Re-imprimir ticket"

step "ticket 4: AUR, F2, then cancelled (Eliminar ticket)"
choose "Vender Loter"
wait_for "Serial : 00000004"
bet 321 5 5.00
bet 99 2 7.00
keys F2
wait_for "Serial : 00000005"
at_number; keys Escape; cursor_at 2; keys Escape
wait_for "Re-imprimir ticket"
choose "Eliminar ticket"
wait_for "Nº :"
type_text 4; keys Enter
wait_for "AUR 321"
keys Enter
wait_for "Es correcto ?"
keys Enter
if shown_or_gone "Pulse una tecla." "AUR 321"; then
  keys Enter  # the outcome waits for a key; otherwise the menu comes back by itself
fi
wait_for "Re-imprimir ticket"

step "the manager: draws of ZOD (321, TAURO) and AUR (123), prizes computed"
keys M-g
wait_for "Definir parametros"
keys Right
wait_for "Calcular premios"
choose "Calcular premios"
wait_for "Fecha de Sorteo :"
keys Enter; type_text ZOD
wait_for "Seleccione El Signo"
keys Right Enter
wait_gone "Seleccione El Signo"
type_text 321; keys Enter Enter Enter; type_text S; keys Enter Enter
wait_for "Tickets ganadores"
keys Enter
wait_gone "Tickets ganadores"
wait_for "Fecha de Sorteo :"
keys Enter; type_text AUR
wait_for "TRIPLE AURORA"
type_text 123; keys Enter Enter Enter; type_text S; keys Enter Enter
wait_for "Tickets ganadores"
keys Enter
wait_gone "Tickets ganadores"
keys Escape
wait_for "Re-imprimir ticket"

step "ticket 1 paid"
choose "Pagar al ganador"
wait_for "Pagar al Ganador"
type_text 1; keys Enter
wait_for "Es correcto ?"
keys Enter
shown_or_gone "Ticket Pagado" "Total a pagar" || true
keys Escape
wait_gone "Pagar al Ganador"

step "reports printed: the day totals, the cancelled and the paid tickets, AUR's daily list"
keys Right
wait_for "Totales del d"
choose "Totales del d"
wait_for "Fecha :"
keys Enter
wait_for "Loteria :"
keys Enter
wait_for "Total General --->"
size=$(printed_size)
keys F2
wait_printed "$size"
wait_gone "Total General --->"
wait_for "Tickets Pagados"
choose "Tickets Eliminados"
wait_for "Listado de tickets eliminados"
keys Enter
wait_for "Total :"
size=$(printed_size)
keys F2
wait_printed "$size"
keys Escape
wait_gone "Listado de tickets eliminados"
size=$(printed_size)
choose "Tickets Pagados"
wait_for "Listado de tickets pagados"
keys Enter
wait_printed "$size"
wait_gone "Listado de tickets pagados"
keys Up
choose "Lista del d"
wait_for "Modo de Juego :"
keys Enter; type_text AUR
wait_for "TRIPLES"
keys Down Enter
wait_for "Mensaje Parte Sup.Izq.:"
keys Enter Enter
wait_for "Donde desea imprimirlo ?"
size=$(printed_size)
keys Right Enter
wait_printed "$size"
wait_gone "Donde desea imprimirlo ?"
wait_for "Tickets Pagados"

step "out of the program"
press_until Right "Del Programa"
choose "Del Programa"

# ---- The end ------------------------------------------------------------------------------------
for ((i = 0; i < 200; i++)); do
  tm has-session -t qb 2>/dev/null || break
  sleep 0.1
done
tm has-session -t qb 2>/dev/null && fail "the program did not end"
/usr/bin/python3 "$here/demo-day-dump.py" "$day" >"$day/day.txt"
step "done: $day/day.txt"
