#!/bin/sh
# Starts Taveno 3. The program works in an installation folder it can write
# to: the one named by TAVENO_INSTALLATIEMAP (a school's shared folder), or
# else a folder of the user's own, made from the demonstration installation
# the first time. The program's own files in it (version, manual) follow the
# installed package at every start.
set -e
prefix="$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)"
share="$prefix/share/taveno3"
if [ -z "${TAVENO_INSTALLATIEMAP:-}" ]; then
  data="${XDG_DATA_HOME:-$HOME/.local/share}/taveno3"
  if [ ! -d "$data/demotaveno3" ]; then
    mkdir -p "$data"
    cp -R "$share/demotaveno3" "$share/demotaveno3_cdbqov" "$data/"
  fi
  for f in updates.cfg "Handleiding Taveno 3.pdf"; do
    [ -f "$share/demotaveno3/$f" ] && cp -f "$share/demotaveno3/$f" "$data/demotaveno3/"
  done
  if [ -d "$share/demotaveno3/handleiding" ]; then
    rm -rf "$data/demotaveno3/handleiding"
    cp -R "$share/demotaveno3/handleiding" "$data/demotaveno3/"
  fi
  TAVENO_INSTALLATIEMAP="$data/demotaveno3"
  export TAVENO_INSTALLATIEMAP
fi
exec "$prefix/lib/taveno3/taveno3" "$@"
