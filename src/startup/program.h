// The program-wide state: built by start-up, passed by reference.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "definition/definition.h"
#include "editor/editor.h"
#include "image/clone_image.h"
#include "platform/console.h"
#include "screen/ui.h"

namespace lmr {

struct Settings {
  std::string program_dir;      // ProgramDir, ending in "/"
  std::string definition_name;  // the definition file's name
  std::string image_name;       // the default image's name
  std::string current_file;     // CurrentFile
  int com_port = 1;             // ComPort
  bool reserve_mode = false;    // ReserveMode
  int serial_speed = 2400;      // SerialSpeed
  std::string com1_device = "/dev/ttyS0";
  std::string com2_device = "/dev/ttyS1";
  std::string print_to;                          // --print-to=FILE, else the spooler
  std::string trace_file;                        // --trace=FILE
  std::chrono::milliseconds link_timeout{2000};  // silence that ends a radio transfer
  std::string backup_dir;  // where sends keep backups; empty: the user's state directory
  bool backup = true;      // back the radio's memory up before a send
  bool verify = true;      // read the memory back after a send and compare
};

struct Program {
  Settings settings;
  Definition def;  // as read and adjusted at start; read-only after
  CloneImage image;
  std::unique_ptr<Console> console;
  Ui ui;
  Editor editor;                                 // the page shown and every screen's view
  std::array<int, kMenuCount + 1> selections{};  // each menu's selected item
  std::string script_queue;                      // ScriptQueue
};

// Puts every screen's view and every menu's selection where def starts them.
void StartViews(Program& p);

}  // namespace lmr
