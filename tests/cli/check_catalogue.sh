#!/bin/sh
# Every message the program can print has a Japanese translation, and each
# translation takes the same printf arguments as its English text.
set -eu
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xgettext --keyword=tr --keyword=trn:1,2 --from-code=UTF-8 --language=C++ \
  --output="$work/parlune-register.pot" "$source_dir"/cli/*.cpp
msgcmp "$source_dir/cli/po/ja.po" "$work/parlune-register.pot"
msgfmt --check --output-file=/dev/null "$source_dir/cli/po/ja.po"
