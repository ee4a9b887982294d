#include <new>
#include <stdexcept>

#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace {

class GuardHandlerTest : public ProgramStateTest {};

// A failure escaping a handler goes to the general error report with its text, and the
// program goes on: the handler's own failures and any other standard exception alike (memory
// running out while a file is read must not end the program).
TEST_F(GuardHandlerTest, EveryStandardExceptionGoesToTheErrorReport) {
    const struct {
        const char* name;
        void (*body)();
        const char* text;
    } cases[] = {
        {"platform error", [] { throw PlatformError("Cannot write a.txt"); }, "Cannot write a.txt"},
        {"bad_alloc", [] { throw std::bad_alloc(); }, "std::bad_alloc"},
        {"length_error", [] { throw std::length_error("too long"); }, "too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script.ExpectError(c.text);
        EXPECT_NO_THROW(GuardHandler(c.body));
        EXPECT_TRUE(script.Done());
    }
}

}  // namespace
