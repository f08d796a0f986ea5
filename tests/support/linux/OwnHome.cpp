// Every test program gets a home of its own: HOME and the desktop's folders (XDG_CONFIG_HOME,
// XDG_CACHE_HOME, XDG_DATA_HOME, XDG_STATE_HOME), a private XDG_RUNTIME_DIR and TMPDIR, in a
// folder made at its start and removed at its end. The compositors, X servers and session
// managers that the frame's tests start, and the toolkit itself, then keep their settings,
// caches and sockets there, never in the user's own. Without that folder no test runs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class OwnHome : public testing::Environment {
public:
    void SetUp() override
    {
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
                              "/zizovuzazar-tests.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            FAIL() << "no home of the tests' own could be made from " << pattern << ": " << std::strerror(errno);
        folder = pattern;
        for (const char* name : {"HOME=home", "XDG_CONFIG_HOME=config", "XDG_CACHE_HOME=cache",
                                 "XDG_DATA_HOME=data", "XDG_STATE_HOME=state", "XDG_RUNTIME_DIR=runtime",
                                 "TMPDIR=tmp"}) {
            const std::string variable(name, std::strchr(name, '='));
            const std::string path = folder + "/" + (std::strchr(name, '=') + 1);
            if (::mkdir(path.c_str(), 0700) != 0)
                FAIL() << "no " << variable << " of the tests' own could be made at " << path << ": "
                       << std::strerror(errno);
            ::setenv(variable.c_str(), path.c_str(), 1);
        }
    }

    void TearDown() override
    {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }

private:
    std::string folder;
};

[[maybe_unused]] testing::Environment* const ownHome = testing::AddGlobalTestEnvironment(new OwnHome);

}  // namespace
