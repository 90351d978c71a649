// The work areas in which the sales screen opens its tables: the ticket store, the printed ticket
// and the receipt of transfer files rely on them as the sales screen does.
#pragma once

namespace shell::salesarea {

inline constexpr int LOTERIAS = 1;   // order LOTERIAS (code)
inline constexpr int TIPOLOTE = 2;   // order TIPOLOTE (LOTERIA+TIPO)
inline constexpr int SERIALES = 3;   // orders SERIALES, FECHA
inline constexpr int DETASERI = 4;   // orders DETASERI, DETAVEND
inline constexpr int TODO_POR = 5;   // order TODO_POR (LOTERIA+TIPO+SIGNO)
inline constexpr int BS_NUMER = 6;   // orders BS_NUME2 (first), BS_NUMER
inline constexpr int NUM_JUGA = 7;   // order NUM_JUGA
inline constexpr int DESC_NUM = 8;   // order DESC_NUM (LOTERIA+TIPO+STR(NUMERO,3))
inline constexpr int BLOQUEO = 9;    // no index
inline constexpr int ILISTAS = 10;   // order ILISTAS; empty area when ILISTAS.DBF is missing
inline constexpr int GRUPOS = 11;    // orders GRUPOS, PRIORIDA
inline constexpr int TEMPORAL = 12;  // the terminal's ticket work table (arch_tem), exclusive
inline constexpr int AGENCIA = 13;
inline constexpr int NGANADOR = 14;  // order NGANADOR: whether a draw of today was entered

}  // namespace shell::salesarea
