#!/bin/sh
# Syntax check of the schema and demo files with the sqlite3 shell.
# The engine's collations are not available in the shell, so they are stripped first.
# Each schema file runs twice (it must be idempotent), then its demo rows run against it.
# Usage: check.sh [schema-dir]   (default: the folder of this script)
set -eu
dir=${1:-$(dirname "$0")}
command -v sqlite3 >/dev/null 2>&1 || { echo "check.sh: sqlite3 not found" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
strip() { sed -e 's/ COLLATE TSQL_CI//g' -e 's/ COLLATE TSQL_DATE//g' "$1"; }
status=0
for f in "$dir"/*.sql; do
    db=$(basename "$f" .sql)
    {
        echo ".bail on"
        echo "PRAGMA foreign_keys=ON;"
        strip "$f"
        strip "$f"
        if [ -f "$dir/demo/$db.sql" ]; then strip "$dir/demo/$db.sql"; fi
    } > "$tmp/$db.sql"
    if grep -q 'COLLATE' "$tmp/$db.sql"; then
        echo "$db: unknown collation left after stripping" >&2; status=1; continue
    fi
    if ! out=$(sqlite3 "$tmp/$db.db" < "$tmp/$db.sql" 2>&1) || [ -n "$out" ]; then
        echo "$db: FAILED" >&2; echo "$out" >&2; status=1; continue
    fi
    tables=$(sqlite3 "$tmp/$db.db" "select count(*) from sqlite_master where type='table' and name not like 'sqlite_%'")
    echo "$db: ok ($tables tables)"
done
for d in "$dir"/demo/*.sql; do
    [ -e "$d" ] || continue
    [ -f "$dir/$(basename "$d")" ] || { echo "demo/$(basename "$d"): no schema file of that name" >&2; status=1; }
done
exit $status
