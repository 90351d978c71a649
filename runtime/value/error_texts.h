// The descriptions of the runtime's own errors, as the user reads them in the error box and in
// the windows that report a file they cannot take (Spanish, code page 437 bytes). Each is short
// enough for one line of the narrowest such window; the file or field involved follows it.
#pragma once
#include <string>

namespace rt::texts {

inline constexpr const char kOpen[] = "No se puede abrir";
inline constexpr const char kRead[] = "No se puede leer";
inline constexpr const char kWrite[] = "No se puede grabar";
inline constexpr const char kCreate[] = "No se puede crear";
inline constexpr const char kLock[] = "No se puede bloquear";
inline constexpr const char kExclusive[] = "La tabla no est\xa0 abierta en uso exclusivo";
inline constexpr const char kDataType[] = "Dato de otro tipo que el campo";
inline constexpr const char kDataWidth[] = "Dato demasiado ancho para el campo";
inline constexpr const char kNoField[] = "No existe el campo";
inline constexpr const char kDamaged[] = "Archivo da\xa4" "ado";  // followed by the damage in brackets

// The description of a damaged file: `why` names the damage found, in brackets after it.
inline std::string damaged(const std::string& why) { return std::string(kDamaged) + " (" + why + ")"; }

inline constexpr const char kIndexOpen[] = "No se puede abrir el \xa1ndice";
inline constexpr const char kIndexWrite[] = "No se puede grabar el \xa1ndice";
inline constexpr const char kIndexLock[] = "No se puede bloquear el \xa1ndice";
inline constexpr const char kIndexDamaged[] = "Archivo de \xa1ndice da\xa4" "ado";
inline constexpr const char kIndexKey[] = "Clave de \xa1ndice inv\xa0lida";
// An index file that is not the one the program expects under its name (another key, another
// table): it is never used.
inline constexpr const char kIndexForeign[] = "Archivo de \xa1ndice ajeno a su tabla";
// An index file whose entries are not its table's records (an old copy put back): never used.
inline constexpr const char kIndexStale[] = "Archivo de \xa1ndice desactualizado";
// An index file put at its name by another file (copied, moved, built again) while a terminal had
// it open: that terminal never goes on with the file it had.
inline constexpr const char kIndexReplaced[] = "Archivo de \xa1ndice reemplazado";

}  // namespace rt::texts
