# SPDX-License-Identifier: MIT
# Sourced by check_elf.sh and check_elf_qalcrc.sh: one line per check, the
# lists they compare, and the checks every shared library of the project
# passes.  The caller reads `fail` (1 once a check failed).
fail=0
check() { if ! eval "$2"; then echo "FAILED: $1"; fail=1; else echo "ok: $1"; fi; }

# The names a library exports, sorted, on one line.
exports() { readelf -W --dyn-syms "$1" | awk 'NR > 3 && $7 != "UND" && $5 != "LOCAL" {print $8}' | sed 's/@.*//' | sort | tr '\n' ' ' | sed 's/ $//'; }
sorted() { tr ' ' '\n' <<<"$1" | sort | tr '\n' ' ' | sed 's/ $//'; }
# The libraries it needs, on one line.
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' '; }
# The only objects in the sections written at run time (.data, .bss): the
# word that keeps the width of the folding passes, 4 bytes; and no
# initialised writable data at all.
check_width_word_only() {
  local lib=$1 writable size
  writable=$(objdump -t -C "$lib" | awk '($4 == ".data" || $4 == ".bss") && $3 == "O" {print $5, $6}' | tr '\n' ' ' | sed 's/ $//')
  check "library's only writable data is the width word (has: $writable)" \
    '[ "$writable" = "0000000000000004 qal::cpu::g_fold_width" ]'
  size=$(readelf -S -W "$lib" | awk '$2 == ".data" {print $6}')
  check "library has no initialised writable data" '[ -z "$size" ] || [ $((16#$size)) = 0 ]'
}

# What every library of the project is: no code at load or unload, a
# SONAME, RUNPATH $ORIGIN, no thread-local storage.
check_loadable() {
  local f=$1 n
  n=$(basename "$f")
  check "$n has no constructors or destructors" '! readelf -d "$f" | grep -q -E "\((INIT|FINI|INIT_ARRAY|FINI_ARRAY|PREINIT_ARRAY)\)"'
  check "$n has a SONAME" 'readelf -d "$f" | grep -q "(SONAME)"'
  check "$n has RUNPATH \$ORIGIN" 'readelf -d "$f" | grep -q "(RUNPATH).*\[\$ORIGIN\]"'
  check "$n has no TLS" '! readelf -l -W "$f" | grep -q " TLS "'
}
