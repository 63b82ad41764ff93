#pragma once
// The top of the program: the wiring of every subsystem's windows into the
// main window and the start-up sequence that shows them. Only this folder
// knows every subsystem; the subsystems know the layers below them.

class frmmain;

// Registers every window's opener (menu and toolbar commands), the window
// services the windowless layers call, and the platform kits' hooks. One
// line per subsystem window; start-up runs it before the main window is made.
void setUpWindows();
// The windows' part of it alone (the tests, whose main installs the hooks).
void registerWindows();

// The application's name, look and message dialogs, set once the
// QApplication exists and before Main runs.
void prepareApplication();

// Runs the start-up sequence. The program folder is gThuMucChuongTrinh when
// it is already set (tests), else the folder of the running program. Returns
// the main window, shown and ready, or nullptr when the program ends during
// start-up (after its message, or a login given up). It does not enter the
// event loop.
frmmain* Main();
