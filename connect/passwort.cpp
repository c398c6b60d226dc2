// Passwords of the clients' [SQL] and [FTP] settings at rest.
//
// Protected form:  "QXENC1:" + base64url( nonce (12 bytes) | cipher text | tag (16 bytes) )
// (the URL alphabet, "-" and "_" for "+" and "/": a "//" would begin a
// comment in the INI dialect the form rests in).
// AES-256-GCM under the installation's connect key: 32 random bytes, kept
// as 64 hex digits in a key file outside the client table
// ($QX_CONNECT_KEYFILE, else $XDG_CONFIG_HOME/qx/connect.key, else
// ~/.config/qx/connect.key; none without a home), made with mode
// 0600 at the first sealing.  A key file that others may read or write is
// not used: nothing is sealed or opened with it.
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "basics/function/ini/ini.h"
#include "connect/connect.h"
#include "platform/os/fileops.h"
#include "platform/os/privatefile.h"

namespace qx::connect {

namespace {

constexpr std::string_view kPraefix = "QXENC1:";

// The key file: $QX_CONNECT_KEYFILE, else qx/connect.key in the user's
// configuration folder ($XDG_CONFIG_HOME when it is an absolute path, else
// $HOME/.config).  "" without either: a key is never made in a folder
// others share (as /tmp would be).
std::string schluesselDatei() {
  if (const char* p = std::getenv("QX_CONNECT_KEYFILE"); p && *p) return p;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && x[0] == '/') return std::string(x) + "/qx/connect.key";
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') return std::string(h) + "/.config/qx/connect.key";
  return {};
}

int hexWert(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The key (32 bytes); made when there is no key file and `anlegen`.
bool schluessel(std::vector<unsigned char>& key, bool anlegen) {
  namespace fs = std::filesystem;
  const std::string name = schluesselDatei();
  if (name.empty()) return false;
  const fs::path datei = name;
  std::error_code ec;
  if (!fs::exists(datei, ec)) {
    if (!anlegen) return false;
    os::makeDirectoriesNative(datei.parent_path().string(), ec);
    const std::string hex = os::randomHex(32);
    if (hex.size() != 64 || !os::createPrivateFile(datei.string(), hex + "\n")) {
      // Another process may have made it at the same moment: read that one.
      if (!fs::exists(datei, ec)) return false;
    }
  }
  const fs::file_status st = fs::symlink_status(datei, ec);
  if (ec || !fs::is_regular_file(st)) return false;
  const fs::perms andere = fs::perms::group_all | fs::perms::others_all;
  if ((st.permissions() & andere) != fs::perms::none) return false;
  std::ifstream in(datei);
  std::string hex;
  in >> hex;
  if (hex.size() != 64) return false;
  key.assign(32, 0);
  for (std::size_t i = 0; i < 32; ++i) {
    const int h = hexWert(hex[2 * i]), l = hexWert(hex[2 * i + 1]);
    if (h < 0 || l < 0) return false;
    key[i] = static_cast<unsigned char>(h * 16 + l);
  }
  return true;
}

std::string base64(const std::vector<unsigned char>& d) {
  std::string out(4 * ((d.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), d.data(), static_cast<int>(d.size()));
  out.resize(static_cast<std::size_t>(n));
  for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return out;
}

bool unbase64(std::string_view text, std::vector<unsigned char>& out) {
  std::string t(text);
  for (char& c : t) c = c == '-' ? '+' : c == '_' ? '/' : c;
  if (t.empty() || t.size() % 4 != 0) return false;
  out.assign(t.size() / 4 * 3 + 1, 0);
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()));
  if (n < 0) return false;
  std::size_t len = static_cast<std::size_t>(n);
  // DecodeBlock counts the padding as zero bytes.
  if (t.size() >= 1 && t.back() == '=') --len;
  if (t.size() >= 2 && t[t.size() - 2] == '=') --len;
  out.resize(len);
  return true;
}

}  // namespace

std::string passwortSchuetzen(std::string_view klar) {
  std::vector<unsigned char> key;
  if (!schluessel(key, true)) return {};
  std::vector<unsigned char> d(12 + klar.size() + 16);
  if (RAND_bytes(d.data(), 12) != 1) return {};
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0, fin = 0;
  bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), d.data()) == 1 &&
            EVP_EncryptUpdate(ctx, d.data() + 12, &len, reinterpret_cast<const unsigned char*>(klar.data()),
                              static_cast<int>(klar.size())) == 1 &&
            EVP_EncryptFinal_ex(ctx, d.data() + 12 + len, &fin) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, d.data() + 12 + klar.size()) == 1;
  EVP_CIPHER_CTX_free(ctx);
  OPENSSL_cleanse(key.data(), key.size());
  if (!ok) return {};
  return std::string(kPraefix) + base64(d);
}

bool passwortKlar(std::string_view gespeichert, std::string& klar) {
  klar.clear();
  if (gespeichert.substr(0, kPraefix.size()) != kPraefix) {
    klar = std::string(gespeichert);
    return true;
  }
  std::vector<unsigned char> d;
  if (!unbase64(gespeichert.substr(kPraefix.size()), d) || d.size() < 28) return false;
  std::vector<unsigned char> key;
  if (!schluessel(key, false)) return false;
  const std::size_t n = d.size() - 28;
  std::string out(n, '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0, fin = 0;
  bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), d.data()) == 1 &&
            EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len, d.data() + 12,
                              static_cast<int>(n)) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, d.data() + 12 + n) == 1 &&
            EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + len, &fin) == 1;
  EVP_CIPHER_CTX_free(ctx);
  OPENSSL_cleanse(key.data(), key.size());
  if (!ok) {
    OPENSSL_cleanse(out.data(), out.size());
    return false;
  }
  klar = std::move(out);
  return true;
}

bool iniPasswoerterSchuetzen(Value& ini) {
  bool geaendert = false;
  for (const char* sektion : {"SQL", "FTP"}) {
    const Value v = INIFind(ini, Value(sektion), "PASSWORT");
    if (!v.isText() || v.text().empty() || v.text().substr(0, kPraefix.size()) == kPraefix) continue;
    const std::string geschuetzt = passwortSchuetzen(v.text());
    if (geschuetzt.empty()) continue;
    ini = INISet(ini, Value(sektion), "PASSWORT", Value(geschuetzt));
    geaendert = true;
  }
  return geaendert;
}

}  // namespace qx::connect

