#!/usr/bin/env bash
# The Debian package, made the Debian way: dpkg-buildpackage (source and
# binary, unsigned) over a copy of the source in OUT, since it writes what it
# makes beside the folder it builds in, and that is no place of a user's.
# The copy is what git tracks and the new files it does not ignore (in a
# source tree without git, all but build/). OUT then holds the source package
# (.dsc, .tar.xz), the binary packages, the .buildinfo and the .changes.
#   make-deb.sh SOURCE OUT
# NASLEDNIK_CMAKE_ARGS, when set, is handed to the build's configure step.
set -euo pipefail
# The source package keeps the copy's modes, and its folders are made with
# the caller's umask: a school's 0002 would give another tarball. So the
# copy's files are u+rw and go=u less w (644 and 755), whatever the clone's
# modes, and the folders 755.
umask 022
source=$(cd "$1" && pwd) out=$2
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
tree=$out/naslednik-$version
rm -rf "$out"
mkdir -p "$tree"
out=$(cd "$out" && pwd) tree=$out/naslednik-$version
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$source" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - --mode=u+rw,go=u,go-w -cf -) | tar -C "$tree" -xf -
else
  tar -C "$source" --exclude=./build --mode=u+rw,go=u,go-w -cf - . | tar -C "$tree" -xf -
fi
# As many jobs as the build may use (nproc follows the CPU affinity, where
# -jauto counts the machine's).
(cd "$tree" && dpkg-buildpackage --build=full -us -uc -j"$(nproc)") >"$out/build.log" 2>&1 ||
  { tail -n 15 "$out/build.log" >&2; echo "make-deb.sh: dpkg-buildpackage failed (the whole log: $out/build.log)" >&2; exit 1; }
rm -rf "$tree"
ls "$out"/naslednik_"$version"_*.deb
