#!/usr/bin/env bash
# Whole-process search timings: `vbtx search` as a user or a script runs it, paired in one
# hyperfine run with the sqlite3 CLI over an FTS5 table of the same numbered lines and with
# ripgrep over the exported text. Figures are printed, never asserted.
#
# Usage: bench/search_processes.sh [--build DIR] [--volumes "100 1000 3000"] [--runs N] [--vbtx PATH]
#
# For each corpus size the synthetic case of bench/corpus_generator (N volumes of 200 pages
# of 25 lines) is made and indexed by search_bench, which also prints its in-process figures,
# unless a kept corpus is found. The FTS5 table holds one row per numbered line (document,
# page, line, text) in document order and is made once per corpus. The queries:
#   rare    the rare word (3 lines in every 16th volume)
#   mid     the word whose line count is nearest 700
#   cut     the word whose line count is nearest 20000 (past the 5000-hit cut)
#   prefix  the page prefix "testi*" (one line per page, past the cut)
#   infix   "*e*"; for FTS5 the OR of every indexed term that holds an "e"
# FTS5 lists the matching rows in document order, at most 5001 for the queries past the cut
# (as vbtx search lists the first 5000 lines and marks the cut). ripgrep lists the matching
# lines of the rare word over the exported text. When the build holds bench/vbtx_search_only
# (the same search command linked with the search's own libraries only), it is timed too: the
# difference from vbtx search is what loading the whole suite's shared libraries costs.
set -eu

here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../build"
volumes="1000"
runs=20
vbtx=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --volumes) volumes="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --vbtx) vbtx="$2"; shift 2 ;;
    *) echo "Usage: $0 [--build DIR] [--volumes \"100 1000 3000\"] [--runs N] [--vbtx PATH]" >&2; exit 2 ;;
  esac
done
build="$(cd "$build" && pwd)"
[ -n "$vbtx" ] || vbtx="$(find "$build" -name vbtx -type f -perm -u+x | head -1)"
for tool in hyperfine sqlite3 rg; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh bench)" >&2; exit 2; }
done

# The FTS5 database of a corpus: one row per numbered line, rowid in document order.
make_fts5() {
  local corpus="$1" db="$1/FTS5.DB"
  [ -s "$db" ] && [ "$db" -nt "$corpus/CORPUS.OK" ] && return 0
  rm -f "$db" "$db.tmp"
  local rows="$corpus/fts5-rows.txt"
  # Exported text: "Page N" headings, numbered lines as "%2d text". Fields are separated by
  # the ASCII unit separator and rows by the record separator, so no character of the text
  # is taken for a quote or a separator.
  for f in "$corpus"/text/BV*.TXT; do
    local name="${f##*/BV}"
    awk -v doc="$((10#${name%.TXT}))" 'BEGIN { OFS = "\037"; ORS = "\036" }
      /^Page [0-9]+$/ { page = $2; next }
      page && /^[ 0-9][0-9]( |$)/ { print doc, page, substr($0, 1, 2) + 0, substr($0, 4) }' "$f"
  done >"$rows"
  sqlite3 "$db.tmp" <<EOF
CREATE TABLE raw(doc INTEGER, page INTEGER, line INTEGER, text TEXT);
.mode ascii
.import '$rows' raw
CREATE VIRTUAL TABLE lines USING fts5(text, doc UNINDEXED, page UNINDEXED, line UNINDEXED);
INSERT INTO lines(rowid, text, doc, page, line) SELECT rowid, text, doc, page, line FROM raw ORDER BY rowid;
DROP TABLE raw;
CREATE VIRTUAL TABLE vocabulary USING fts5vocab(lines, 'row');
VACUUM;
EOF
  rm -f "$rows"
  mv "$db.tmp" "$db"
}

# The term whose number of lines is nearest `target`.
term_near() {
  sqlite3 "$1/FTS5.DB" "SELECT term FROM vocabulary WHERE term GLOB '[a-z]*' ORDER BY abs(doc - $2), term LIMIT 1;"
}

median_table() {
  # hyperfine's CSV: command,mean,stddev,median,user,system,min,max (seconds). The two vbtx rows
  # are given as ratios to the anchors.
  awk -F, 'NR == 1 { next }
    { n++; name[n] = $1; med[n] = $4 * 1000; user[n] = $5 * 1000; sys[n] = $6 * 1000 }
    END {
      for (i = 1; i <= n; i++) {
        line = sprintf("  %-20s median %9.2f ms  (user %8.2f ms, system %7.2f ms)", name[i], med[i], user[i], sys[i])
        if (name[i] == "vbtx search" || name[i] == "search-only binary")
          for (j = 1; j <= n; j++)
            if (name[j] == "sqlite3 FTS5" || name[j] == "ripgrep") line = line sprintf("  / %s = %.2f", name[j], med[i] / med[j])
        print line
      }
    }' "$1"
}

# One query: vbtx search first, then the anchors, in one hyperfine run.
compare() {
  local title="$1"; shift
  local csv; csv="$(mktemp)"
  echo "== $title"
  hyperfine -N --style none --warmup 3 --runs "$runs" --export-csv "$csv" "$@" >/dev/null
  median_table "$csv"
  rm -f "$csv"
}

echo "Whole-process search timings on $(nproc) cores, $(uname -srm); $(hyperfine --version), $(sqlite3 --version | cut -d' ' -f1,2), $(rg --version | head -1)"
for n in $volumes; do
  corpus="$build/bench/corpus-$n"
  if [ ! -f "$corpus/CORPUS.OK" ] || [ ! -s "$corpus/BENCH.DIX" ]; then
    echo "-- making and indexing the corpus of $n volumes (search_bench prints its in-process figures)"
    "$build/bench/search_bench" --volumes "$n"
  fi
  # A corpus kept from another benchmark (the import benchmark makes the same one) may not be
  # indexed yet; an indexing run of a case already indexed does nothing.
  "$vbtx" index BENCH --dir "$corpus" >/dev/null
  make_fts5 "$corpus"
  db="$corpus/FTS5.DB"
  mid="$(term_near "$corpus" 700)"
  cut="$(term_near "$corpus" 20000)"
  count() { sqlite3 "$db" "SELECT count(*) FROM lines WHERE lines MATCH '$1';"; }
  infix_terms="$(sqlite3 "$db" "SELECT group_concat(term, ' OR ') FROM vocabulary WHERE term GLOB '*e*';")"
  infix_count="$(sqlite3 "$db" "SELECT count(*) FROM vocabulary WHERE term GLOB '*e*';")"
  echo "-- $n volumes ($(du -sh "$corpus/text" | cut -f1) of text, $(sqlite3 "$db" 'SELECT count(*) FROM lines;') numbered lines)"
  q() { echo "SELECT doc, page, line, text FROM lines WHERE lines MATCH '$1' ORDER BY rowid $2;"; }
  s() { echo "$vbtx search BENCH $1 --dir $corpus"; }
  # The same search in a binary that links only the search's own libraries (bench/CMakeLists.txt),
  # which tells what loading the whole suite's shared libraries adds to every process.
  set_lean() {
    lean_args=()
    [ -x "$build/bench/vbtx_search_only" ] &&
      lean_args=(-n "search-only binary" "$build/bench/vbtx_search_only search BENCH $1 --dir $corpus")
    return 0
  }
  set_lean zeppelin
  compare "rare word zeppelin ($(count zeppelin) lines), $n volumes" \
    -n "vbtx search" "$(s zeppelin)" \
    "${lean_args[@]}" \
    -n "sqlite3 FTS5" "sqlite3 $db \"$(q zeppelin '')\"" \
    -n "ripgrep" "rg -n -i -w zeppelin $corpus/text"
  # The other queries at 1000 volumes (or at the one size asked for).
  [ "$n" -eq 1000 ] || [ "$volumes" = "$n" ] || continue
  set_lean "$mid"
  compare "mid word $mid ($(count "$mid") lines), $n volumes" \
    -n "vbtx search" "$(s "$mid")" \
    "${lean_args[@]}" \
    -n "sqlite3 FTS5" "sqlite3 $db \"$(q "$mid" '')\""
  set_lean "$cut"
  compare "word past the cut $cut ($(count "$cut") lines), $n volumes" \
    -n "vbtx search" "$(s "$cut")" \
    "${lean_args[@]}" \
    -n "sqlite3 FTS5" "sqlite3 $db \"$(q "$cut" 'LIMIT 5001')\""
  set_lean 'testi*'
  compare "prefix past the cut testi* ($(count 'testi*') lines), $n volumes" \
    -n "vbtx search" "$(s 'testi*')" \
    "${lean_args[@]}" \
    -n "sqlite3 FTS5" "sqlite3 $db \"$(q 'testi*' 'LIMIT 5001')\""
  set_lean '*e*'
  compare "infix *e* (FTS5: OR of its $infix_count terms), $n volumes" \
    -n "vbtx search" "$(s '*e*')" \
    "${lean_args[@]}" \
    -n "sqlite3 FTS5" "sqlite3 $db \"$(q "$infix_terms" 'LIMIT 5001')\""
done
