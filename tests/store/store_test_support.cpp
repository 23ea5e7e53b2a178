/*
 * Gives the store tests a view from outside the store: scratch folders, captured log lines, raw
 * file bytes, SQL on a separate SQLite connection, and a function run in a forked child whose
 * answer comes back through a pipe. The SQL helpers and runInChild report failure in their return
 * value and raise no test failure themselves, so the caller has to check it.
 */
#include "store_test_support.h"

#include <atomic>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace stuntline::test {

namespace fs = std::filesystem;

TempDir::TempDir() : TempDir(fs::temp_directory_path()) {}

TempDir::TempDir(const fs::path& base) {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "store";
    for (char& c : name)
        if (c == '/') c = '_';
    // The process id keeps parallel test processes apart and the counter keeps folders within one
    // process apart. Slashes, which parameterized test names contain, were replaced above so the
    // name stays a single folder.
    path_ = base / ("stuntline-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have left the folder read-only.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

static std::vector<std::string> linesOf(const Log& log, LogLevel level) {
    std::vector<std::string> out;
    for (const auto& line : log.recent())
        if (line.level == level) out.push_back(line.text);
    return out;
}

std::vector<std::string> CapturedLog::errors() const {
    return linesOf(log, LogLevel::Error);
}
std::vector<std::string> CapturedLog::infos() const {
    return linesOf(log, LogLevel::Info);
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return std::move(ss).str();
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::optional<std::string> queryOne(const fs::path& db, const std::string& sql, bool mainFileOnly) {
    sqlite3* conn = nullptr;
    // immutable=1 makes SQLite treat the file as unchanging, so it takes no locks and skips the
    // WAL; it is honoured only with the URI flag. The other mode lacks the create flag, so a
    // missing database fails instead of appearing empty.
    std::string name = mainFileOnly ? "file:" + db.string() + "?immutable=1" : db.string();
    int flags = mainFileOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE;
    std::optional<std::string> out;
    if (sqlite3_open_v2(name.c_str(), &conn, flags, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(conn, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            // A NULL column becomes an empty string, distinct from the null result of a failed
            // query. The text is fetched before its size, so the size is that of the UTF-8 form.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            out = std::string(text ? text : "", size_t(sqlite3_column_bytes(stmt, 0)));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(conn);
    return out;
}

bool writeWithoutCheckpoint(const fs::path& db, const std::string& sql) {
    sqlite3* conn = nullptr;
    // The order matters: closing the last connection normally checkpoints and deletes the -wal, so
    // that must be turned off before the close. The first failing step skips the rest.
    bool ok = sqlite3_open(db.c_str(), &conn) == SQLITE_OK &&
              sqlite3_exec(conn, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_db_config(conn, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) == SQLITE_OK &&
              sqlite3_exec(conn, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(conn);
    return ok && fs::exists(db.string() + "-wal");
}

std::string runInChild(const std::function<std::string()>& body, bool asNobody) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        close(fds[0]);
        std::string report;
        if (asNobody && geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            uid_t uid = nobody ? nobody->pw_uid : 65534;
            gid_t gid = nobody ? nobody->pw_gid : 65534;
            // Groups go first, since after setuid the process no longer has the right to change
            // them.
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || geteuid() == 0)
                report = "cannot drop to the user nobody";
        }
        if (report.empty()) report = body();
        (void)!write(fds[1], report.data(), report.size());
        // _exit skips the exit handlers and stdio buffers inherited from the test process, which
        // would otherwise run or be flushed twice.
        _exit(0);
    }
    close(fds[1]);
    std::string report;
    char buf[512];
    // Reads to the end before waiting: a report larger than the pipe holds would block the child
    // in write while the parent sat in waitpid.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        report.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return "waitpid failed";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return report + "child ended with status " + std::to_string(status);
    return report;
}

} // namespace stuntline::test
