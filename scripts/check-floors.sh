#!/bin/sh
# The floors of the source tree: runtime/ includes nothing above it, dictionary/ only runtime/,
# the shared floors (shell/, store/) no subsystem. Prints every include that breaks this and fails.
cd "$(dirname "$0")/.." || exit 2
bad=$( {
  grep -rn '#include "\(sales\|betmodes\|prizes\|lists\|exchange\|reports\|cash\|settings\|config\|datafiles\|app\)/' runtime dictionary shell store
  grep -rn '#include "\(dictionary\|install\|shell\|store\)/' runtime dictionary | grep -v '^dictionary/.*"dictionary/'
} )
if [ -n "$bad" ]; then
  echo "An include reaches a floor above its own:"
  echo "$bad"
  exit 1
fi
