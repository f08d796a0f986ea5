#pragma once

#include <functional>

// The steps of start-up, in their order.
enum class StartupStep { ArithmeticMode, ErrorClasses, Platform, Initialize, CreateForm, Run, Shutdown };

// Called as each step begins; a probe that throws stands for a failure of that step. For
// tests only: the program itself passes none.
using StartupProbe = std::function<void(StartupStep)>;

// The program: start-up, message loop, shutdown. 0 after a normal end, 1 after a failure
// outside the message loop.
int RunProgram(int argc, char** argv, const StartupProbe& probe = {});
