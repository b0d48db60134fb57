/*
 * Checks that Engine::guard runs its body and returns the body's value, and that on any thrown
 * value it rethrows an Engine::cTrace whose text is the message followed by each guard's label,
 * innermost first. The same text is what Engine::getCallStack returns afterwards.
 */
#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

template <class Thrower> String traceOf(Thrower thrower)
{
    // Three nested guards, so every expected trace ends with inner, middle and outer.
    try
    {
        Engine::guard("outer()",
                      [&] { Engine::guard("middle()", [&] { Engine::guard("inner()", [&] { thrower(); }); }); });
    }
    catch (const Engine::cTrace& trace)
    {
        EXPECT_EQ(static_cast<const String&>(trace), Engine::getCallStack());
        return trace;
    }
    // Reached only when the thrower did not throw or a guard kept the exception.
    ADD_FAILURE() << "the guard did not rethrow";
    return String();
}

} // namespace

TEST(Guard, EachGuardAddsItsLabelInnermostFirst)
{
    struct Case
    {
        const char* kind;
        std::function<void()> thrower;
        String expected;
    };
    // C strings, Strings, traces and std::exception give their own text as the first line; any
    // other thrown type gives a fixed line.
    const Case cases[] = {
        {"C string", [] { throw "Object already exist."; }, "Object already exist.\ninner()\nmiddle()\nouter()"},
        {"String", [] { throw String("bad value"); }, "bad value\ninner()\nmiddle()\nouter()"},
        {"trace", [] { throw Engine::cTrace("first line"); }, "first line\ninner()\nmiddle()\nouter()"},
        {"std::exception", [] { throw std::runtime_error("broken"); }, "broken\ninner()\nmiddle()\nouter()"},
        {"other", [] { throw 42; }, "Unknown exception\ninner()\nmiddle()\nouter()"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(traceOf(c.thrower), c.expected) << c.kind;
}

TEST(Guard, ASecondFailureStartsAFreshTrace)
{
    // Labels from an earlier failure are not carried into the next trace.
    traceOf([] { throw "first failure"; });
    EXPECT_EQ(traceOf([] { throw 7; }), "Unknown exception\ninner()\nmiddle()\nouter()");
    EXPECT_EQ(traceOf([] { throw "second"; }), "second\ninner()\nmiddle()\nouter()");
}

TEST(Guard, ReturnsTheBodysValue)
{
    EXPECT_EQ(Engine::guard("f()", [] { return 5; }), 5);
}

TEST(Guard, DirectXFailureReportShape)
{
    String trace;
    try
    {
        // A DirectX failure adds a fixed heading, the call's name, the error's name, a blank line
        // and a Call Stack heading before the labels.
        Engine::guard("void cGraphics::createTexture()", [] { raiseDirectXError(0x8876086C, "CreateTexture"); });
    }
    catch (const Engine::cTrace& text)
    {
        trace = text;
    }
    EXPECT_EQ(trace, "Direct3D function call failed\nCreateTexture\nD3DERR_INVALIDCALL\n\nCall Stack:\n"
                     "void cGraphics::createTexture()");
}
