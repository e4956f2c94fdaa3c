#!/usr/bin/env bash
# Makes the recorder the test prefix's program for https addresses, where a browser would be:
# what the shell opens there is then written down instead of shown.
#   register-https-handler.sh WINE RECORDER_EXE
set -euo pipefail
wine=$1 recorder=$2
"$wine" reg add 'HKCR\https\shell\open\command' /ve /t REG_SZ /d "\"Z:${recorder//\//\\}\" \"%1\"" /f >/dev/null
