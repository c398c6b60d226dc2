// The screen tests' own X server: Xvfb on a display number drawn at random
// (told back through -displayfd once it accepts clients, so tests started
// side by side never meet), with its screen of 1280 x 1024 pixels in a
// frame-buffer file (-fbdir) that shows at any moment what the screen
// shows.  The programs a test starts come onto it
// through DISPLAY and QT_QPA_PLATFORM=xcb; the server is stopped by its
// process id when the object goes.  bildpunkte() reads a picture (a
// window's PNG, the frame buffer) through bildpunkte.py beside this file.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {

class XServer {
 public:
  // The Xvfb program, "" when it is not installed.
  static std::string programm() {
    for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
      if (access(p, X_OK) == 0) return p;
    return {};
  }

  // Starts the server with its frame buffer in ordner; display() is empty
  // when none came up within 20 seconds.  The display number is drawn at
  // random from a wide range: the lowest free number, which the server
  // would choose by itself, is the one another test's server has just
  // given up, and that server's exit removes the socket of the same name.
  // A number that is taken makes the server stop at once; another is drawn.
  explicit XServer(const std::filesystem::path& ordner) : ordner_(ordner) {
    const std::string prog = programm();
    if (prog.empty()) return;
    std::filesystem::create_directories(ordner_);
    std::random_device zufall;
    for (int versuch = 0; versuch < 50 && display_.empty(); ++versuch) {
      const int n = 200 + static_cast<int>(zufall() % 29800);
      if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      starten(prog, n);
    }
  }
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& display() const { return display_; }
  // The screen as the server keeps it (XWD).
  std::filesystem::path bildschirm() const { return ordner_ / "Xvfb_screen0"; }
  // The log of the server, for failure messages.
  std::string log() const {
    const std::filesystem::path l = ordner_ / "Xvfb.log";
    return std::filesystem::exists(l) ? os::test::readFile(l.string()) : std::string();
  }

 private:
  // One start on display n: display_ is set when the server accepts
  // clients there, else the process is gone again.
  void starten(const std::string& prog, int n) {
    int fd[2];
    if (pipe(fd) != 0) return;
    // Everything the child needs is made before the fork: between fork and
    // exec only plain system calls (another thread may hold the heap's lock).
    const std::string nummer = std::to_string(fd[1]);
    const std::string anzeige = ":" + std::to_string(n);
    const std::string log = (ordner_ / "Xvfb.log").string();
    const std::string fb = ordner_.string();
    std::vector<const char*> argv = {"Xvfb", anzeige.c_str(), "-displayfd", nummer.c_str(), "-screen", "0",
                                     "1280x1024x24", "-fbdir", fb.c_str(), "-nolisten", "tcp", "-noreset", nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
      close(fd[0]);
      const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) dup2(err, 2);
      execv(prog.c_str(), const_cast<char* const*>(argv.data()));
      _exit(127);
    }
    close(fd[1]);
    if (pid < 0) {
      close(fd[0]);
      return;
    }
    std::string zeile;
    pollfd p{fd[0], POLLIN, 0};
    // The server writes its display number once it accepts clients.
    while (zeile.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
      char buf[16];
      const ssize_t got = read(fd[0], buf, sizeof buf);
      if (got <= 0) break;
      zeile.append(buf, static_cast<std::size_t>(got));
    }
    close(fd[0]);
    if (zeile.find('\n') != std::string::npos && zeile.substr(0, zeile.find('\n')) == std::to_string(n)) {
      pid_ = pid;
      display_ = anzeige;
      return;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }

  std::filesystem::path ordner_;
  pid_t pid_ = -1;
  std::string display_;
};

// What a picture shows in a rectangle (pixels from the top-left corner).
struct Bildpunkte {
  long punkte = 0;      // pixels in the rectangle (inside the picture)
  long dunkel = 0;      // of them dark (grey below 96): text
  std::string farbe;    // the most frequent colour, RRGGBB
  long farbPunkte = 0;  // its pixels
  std::string ausgabe;  // the reader's line, for failure messages
};

inline Bildpunkte bildpunkte(const std::filesystem::path& datei, int x, int y, int w, int h) {
  Bildpunkte b;
  b.ausgabe = os::test::shellOutput("/usr/bin/python3 '" + std::string(QX_SOURCE_DIR) +
                                    "/qxfibu/common/bildpunkte.py' '" + datei.string() + "' " + std::to_string(x) +
                                    " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h) +
                                    " 2>&1");
  std::istringstream in(b.ausgabe);
  in >> b.punkte >> b.dunkel >> b.farbe >> b.farbPunkte;
  return b;
}

// The fields of a line a script step wrote, split at "|".
inline std::vector<std::string> felder(const std::string& zeile) {
  std::vector<std::string> f;
  for (std::size_t von = 0;;) {
    const std::size_t bis = zeile.find('|', von);
    f.push_back(zeile.substr(von, bis == std::string::npos ? std::string::npos : bis - von));
    if (bis == std::string::npos) return f;
    von = bis + 1;
  }
}

// Keeps a picture under the screenshots (QX_GUI_PNG_DIR, else the build's
// screenshots/xvfb) in ordner.
inline void bildBehalten(const std::filesystem::path& bild, const std::string& ordner) {
  const char* png = std::getenv("QX_GUI_PNG_DIR");
  const std::filesystem::path keep =
      std::filesystem::path(png && *png ? png : std::string(QX_BINARY_DIR) + "/screenshots/xvfb") / ordner;
  std::filesystem::create_directories(keep);
  std::filesystem::copy_file(bild, keep / bild.filename(), std::filesystem::copy_options::overwrite_existing);
}

// qxfwin on the demo company as FibuProgramm runs it, on an X server of the
// test's own with the Qt backend.  The test is skipped only where Xvfb (or
// the Qt backend) is not installed.  The frame buffer is the file
// R:\XVFB\Xvfb_screen0, so a script step can copy the screen as it is.
class XvfbProgramm : public FibuProgramm {
 protected:
  void SetUp() override {
    if (XServer::programm().empty()) GTEST_SKIP() << "Xvfb is not installed";
    if (!std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so"))
      GTEST_SKIP() << "the Qt backend is not built";
    FibuProgramm::SetUp();
    std::filesystem::create_directories(dir_ / "SHOT");
    x_ = std::make_unique<XServer>(dir_ / "XVFB");
    ASSERT_FALSE(x_->display().empty()) << x_->log();
    env_.set("DISPLAY", x_->display());
    env_.unset("WAYLAND_DISPLAY");
    env_.set("QX_GUI", "qt");
    env_.set("QT_QPA_PLATFORM", "xcb");
  }
  void TearDown() override { x_.reset(); }

  std::unique_ptr<XServer> x_;
};

}  // namespace qx::fibu::test
