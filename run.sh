#!/usr/bin/env bash
# Sets up, builds and starts VEXAPLOT; every argument is passed to the program.
# The build also makes what `cmake --install build` installs (manual page, icons).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/tools/setup.sh" run
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target vexaplot vexaplot_data
exec "$here/build/vexaplot" "$@"
