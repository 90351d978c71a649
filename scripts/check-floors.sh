#!/bin/sh
# The floors of the source tree: runtime/ includes nothing above it, dictionary/ only runtime/,
# the shared floors (shell/, store/) no subsystem, the setup tool (install/) only runtime/ and
# dictionary/; and nothing builds on the program's entry point (app/): no file includes it and no
# target links it. Prints every include or link that breaks this and fails.
cd "$(dirname "$0")/.." || exit 2
subsystems='sales\|betmodes\|prizes\|lists\|exchange\|reports\|cash\|settings\|config\|datafiles\|app'
bad=$( {
  grep -rn "#include \"\\($subsystems\\)/" runtime dictionary shell store
  grep -rn '#include "\(dictionary\|install\|shell\|store\)/' runtime dictionary | grep -v '^dictionary/.*"dictionary/'
  grep -rn "#include \"\\($subsystems\\|shell\\|store\\)/" install
  grep -rn '#include "app/' --include='*.h' --include='*.cpp' . | grep -v '^\./\(app\|build[^/]*\)/'
  grep -rn 'target_link_libraries([^)]*\<quimbara\>[^-]' --include=CMakeLists.txt . | grep -v '^\./\(app\|build[^/]*\)/'
} )
if [ -n "$bad" ]; then
  echo "An include or a link reaches a floor above its own:"
  echo "$bad"
  exit 1
fi
