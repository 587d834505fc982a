// Programs run from the editor, and how they end with it.

#include "harness.h"

#include "os/process.h"
#include "os/signals.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

class ProcessTest : public ProgramTest {};

TEST_F(ProcessTest, TheInterpreterGetsAHangUpWhenTheProgramEndsByASignal) {
    struct sigaction note {
    }, before{};
    note.sa_handler = [](int signal) { osNoteTerminationSignal(signal); };
    sigemptyset(&note.sa_mask);
    ASSERT_EQ(::sigaction(SIGALRM, &note, &before), 0);
    ::alarm(1);
    osRunProgram("/bin/sh", {"-c", "echo $$ > child.pid; exec sleep 30"});
    ::alarm(0);
    ::sigaction(SIGALRM, &before, nullptr);
    EXPECT_EQ(osTerminationSignal(), SIGALRM);
    osNoteTerminationSignal(0);

    pid_t child = 0;
    std::ifstream("child.pid") >> child;
    ASSERT_GT(child, 0);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 300 && ended == 0; ++i) {
        ended = ::waitpid(child, &status, WNOHANG);
        if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the interpreter outlived the program";
    }
    ASSERT_EQ(ended, child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
}

} // namespace
