#include "scores/highscore_datei.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <span>
#include <string>
#include <utility>

#include "game/spiel.hpp"
#include "platform/runtime_error.hpp"
#include "scores/highscore_dateiname.hpp"

namespace keluma {

namespace {

constexpr std::size_t PLAETZE = 10;
constexpr std::size_t SLOTS = 12;
constexpr std::size_t SATZ = KELUMADATEN::GROESSE;

// An open file descriptor; closed when it goes out of scope unless closed
// before with its error checked.
class Deskriptor {
public:
    explicit Deskriptor(int fd) : fd_(fd) {}
    ~Deskriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Deskriptor(const Deskriptor&) = delete;
    Deskriptor& operator=(const Deskriptor&) = delete;

    int fd() const { return fd_; }
    // The error number of the close, 0 when it succeeded or was done before.
    int close() {
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

void standardliste(Spielzustand& z) {
    for (std::size_t platz = 1; platz <= PLAETZE; ++platz) {
        z.INHALT[platz].set_VORNAME("unbekannt ");
        z.INHALT[platz].SUMME_PUNKTE = static_cast<std::int32_t>(110 - 10 * platz);
    }
}

void leere_datei_anlegen(const std::string& name) {
    Deskriptor datei(::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (datei.fd() < 0) {
        runtime_error_from_errno(errno, name, ACCESS_DENIED);
    }
    if (const int fehler = datei.close()) {
        runtime_error_from_errno(fehler, name, ACCESS_DENIED);
    }
}

// Reads until the buffer is full or the file ends; returns the bytes read.
std::size_t lesen(Deskriptor& datei, std::span<std::uint8_t> puffer, const std::string& name) {
    std::size_t gelesen = 0;
    while (gelesen < puffer.size()) {
        const ssize_t n = ::read(datei.fd(), puffer.data() + gelesen, puffer.size() - gelesen);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            runtime_error_from_errno(errno, name, READ_BEYOND_END);
        }
        if (n == 0) {
            break;
        }
        gelesen += static_cast<std::size_t>(n);
    }
    return gelesen;
}

// A fresh file beside `name` that will take the new list.
std::pair<int, std::string> neue_datei_anlegen(const std::string& name) {
    for (unsigned versuch = 0;; ++versuch) {
        std::string neu =
            "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(versuch);
        const int fd = ::open(neu.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return {fd, std::move(neu)};
        }
        if (errno != EEXIST) {
            runtime_error_from_errno(errno, name, ACCESS_DENIED);
        }
    }
}

// Gives up a save: the new file goes, the old one stays as it was.
[[noreturn]] void verwerfen(Deskriptor& datei, const std::string& neu, const std::string& name,
                            int fehler) {
    datei.close();
    ::unlink(neu.c_str());
    if (fehler == 0) {
        runtime_error(WRITE_FAILED, name, "disk write error");
    }
    runtime_error_from_errno(fehler, name, WRITE_FAILED);
}

// Writes `inhalt` to a new file, makes it durable and renames it over
// `name`. Any failure removes the new file and leaves the old one intact.
void ersetzen(const std::string& name, std::span<const std::uint8_t> inhalt) {
    const auto [fd, neu] = neue_datei_anlegen(name);
    Deskriptor datei(fd);

    // The new file keeps the permissions of the one it replaces.
    struct stat alt {};
    if (::stat(name.c_str(), &alt) == 0 && ::fchmod(datei.fd(), alt.st_mode & 07777) != 0) {
        verwerfen(datei, neu, name, errno);
    }
    std::size_t geschrieben = 0;
    while (geschrieben < inhalt.size()) {
        const ssize_t n =
            ::write(datei.fd(), inhalt.data() + geschrieben, inhalt.size() - geschrieben);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            verwerfen(datei, neu, name, n < 0 ? errno : 0);
        }
        geschrieben += static_cast<std::size_t>(n);
    }
    if (::fsync(datei.fd()) != 0) {
        verwerfen(datei, neu, name, errno);
    }
    if (const int fehler = datei.close()) {
        verwerfen(datei, neu, name, fehler);
    }
    if (::rename(neu.c_str(), name.c_str()) != 0) {
        verwerfen(datei, neu, name, errno);
    }
}

}  // namespace

void HIGHSCORE_LADEN(Spiel& spiel) {
    Spielzustand& z = spiel.z;
    z.DATEI = highscore_datei_suchen();
    Deskriptor datei(::open(z.DATEI.c_str(), O_RDONLY | O_CLOEXEC));
    if (datei.fd() < 0) {
        leere_datei_anlegen(z.DATEI);
        standardliste(z);
        return;
    }

    // Records beyond the twelfth are ignored.
    std::array<std::uint8_t, SLOTS * SATZ> puffer{};
    const std::size_t gelesen = lesen(datei, puffer, z.DATEI);
    for (std::size_t slot = 1; slot <= gelesen / SATZ; ++slot) {
        std::array<std::uint8_t, SATZ> DATEN{};
        std::copy_n(puffer.begin() + (slot - 1) * SATZ, SATZ, DATEN.begin());
        z.INHALT[slot] = KELUMADATEN::from_bytes(DATEN);
    }
    if (gelesen % SATZ != 0) {
        runtime_error(READ_BEYOND_END, z.DATEI, "read beyond end of file");
    }
    if (const int fehler = datei.close()) {
        runtime_error_from_errno(fehler, z.DATEI, READ_BEYOND_END);
    }
}

void HIGHSCORE_ABSPEICHERN(Spiel& spiel) {
    Spielzustand& z = spiel.z;
    z.DATEI = highscore_datei_suchen();
    std::array<std::uint8_t, PLAETZE * SATZ> inhalt{};
    for (std::size_t platz = 1; platz <= PLAETZE; ++platz) {
        const auto satz = z.INHALT[platz].to_bytes();
        std::copy(satz.begin(), satz.end(), inhalt.begin() + (platz - 1) * SATZ);
    }
    ersetzen(z.DATEI, inhalt);
}

void HIGHSCORE(Spiel& spiel, std::int32_t punkte) {
    HIGHSCORE_LADEN(spiel);
    if (punkte <= 0) {
        return;
    }
    auto& inhalt = spiel.z.INHALT;
    for (std::size_t platz = 1; platz <= SLOTS; ++platz) {
        if (inhalt[platz].SUMME_PUNKTE < punkte) {
            // Places below move down one; the tenth entry drops out. A spare
            // slot (11, 12) takes the score without moving anything.
            for (std::size_t j = PLAETZE; j > platz; --j) {
                inhalt[j] = inhalt[j - 1];
            }
            inhalt[platz].set_VORNAME(spiel.z.SPIELER);
            inhalt[platz].SUMME_PUNKTE = punkte;
            break;
        }
    }
    HIGHSCORE_ABSPEICHERN(spiel);
}

}  // namespace keluma
