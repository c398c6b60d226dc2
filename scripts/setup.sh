#!/usr/bin/env bash
# Installs every Debian package that building, testing and running need.
# Idempotent and quiet when everything is present.  This is the one list of
# packages of the project.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config   # tool chain
  libgtest-dev libgmock-dev libbenchmark-dev  # tests and benchmarks
  clang libclang-rt-14-dev                  # libFuzzer targets
  zlib1g-dev libzip-dev                     # zip archives
  libcurl4-openssl-dev libgmime-3.0-dev     # the mail gateway: POP3 and SMTP (libcurl), MIME (GMime)
  libidn2-dev                               # the mail gateway: domains of addresses in their IDNA form
  python3-aiosmtpd                          # the SMTP server of the mail tests (loopback)
  zip unzip                                 # independent zip writer and checker of the archive tests
  python3 python3-dbf python3-dbfread       # independent DBF readers for interop and accounting tests
  python3-stdnum                            # independent IBAN and BIC checker of the accounting tests
  hledger                                   # independent balances of the exported journal
  unrtf                                     # independent RTF reader for the rich-text tests
  libxml2-utils                             # xmllint: SEPA schema checks
  libxml2-dev libssl-dev                    # the filing stand-in: schema checks (libxml2), PKCS#12 certificates (OpenSSL)
  libcrypt-dev libpam0g-dev                 # login: password hashes, system logon
  qt6-base-dev qt6-qpa-plugins qt6-pdf-dev  # the GUI layer's Qt backend (offscreen plugin, PDF view)
  fonts-dejavu-core fonts-liberation2 fonts-crosextra-carlito  # faces the font aliases name
  xvfb xauth                                # the screen test on a real X server
  locales                                   # locale sources: the numbers test makes de_DE.UTF-8 with localedef
  xdotool                                   # keys typed through the X server (the login-then-F10 test)
  libxtst-dev x11-xserver-utils             # lock keys and key events on an X server (XKB, XTest); xset q reads them back
  libcairo2-dev libpango1.0-dev             # the PDF writer of prints
  libxlsxwriter-dev                         # the spreadsheet output of prints (XLSX)
  python3-openpyxl                          # independent XLSX reader of the spreadsheet tests
  python3-lxml                              # independent HTML reader of the HTML print tests (links of page 1)
  poppler-utils                             # pdftotext, pdfinfo: independent PDF readers of the print tests
  enscript ghostscript                      # enscript + ps2pdf: the peer of the printer-text bench
  libqpdf-dev liblcms2-dev                  # invoice data (ZUGFeRD XML) attached to PDF prints, PDF/A-3 output intent (sRGB)
  qpdf                                      # independent PDF reader of the attachment tests
  zbar-tools                                # zbarimg: independent bar-code reader of the print tests
  postgresql libpq-dev                      # the database server engine (client library; the server for its tests)
  unixodbc-dev odbc-postgresql              # the connect library's SQL sessions (ODBC driver manager, PostgreSQL driver)
  odbc-mariadb mariadb-server               # the connect library: MySQL-dialect sessions and the server its tests start
  python3-pyftpdlib                         # the FTP server the connect upload tests start
  python3-openssl                           # pyftpdlib's TLS handler: the FTPS tests
  dovecot-pop3d openssl                     # the POP3 server of the mail TLS tests; their self-signed certificate
  sqlite3                                   # bench/peers.py: SQLite beside the accounting's reading paths
  libsqlite3-dev                            # the full-text engine (SQLite FTS5)
  libreoffice-writer-nogui libreoffice-calc-nogui python3-uno  # the office suite of the correspondence's bindings (UNO bridge)
  catdoc                                    # independent reader of the merged .doc letters
  alsa-utils                                # aplay: the monitor's new-message sound on a desktop
  cups-client                               # lp: prints sent to a printer
  xdg-utils                                 # xdg-open: a file opened with the desktop's program, the editor's last choice
  wl-clipboard                              # wl-copy: the desktop's clipboard on Wayland
  faketime                                  # the suite run as on another day (docs/TESTING.md)
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The tests that need an ordinary user's rights (a file without rights, a
# folder of another user) run as this clerk when the tests run as root
# (scripts/as_clerk.sh); root's rights would let them pass without testing.
if [ "$(id -u)" -eq 0 ] && ! id qxclerk >/dev/null 2>&1; then
  useradd --system --user-group --no-create-home --shell /usr/sbin/nologin qxclerk
fi

[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
