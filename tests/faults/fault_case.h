#pragma once
// One writer of the write fault tests: how to set its folder up, the write, and how
// third-party readers see the files it writes.

#include <functional>
#include <string>
#include <vector>

namespace vantor::test {

// The call that fails, for the preloaded shim (write_fault_shim.c); nth 0 fails none.
struct Fault {
  std::string call;  // write, sync, rename or truncate
  long nth = 0;
  int error = 0;
  std::string under;   // only files in this folder count
  std::string marker;  // created when the fault fires

  // The variables that arm the shim in a program started with them.
  std::string environment() const;
  // Arms the shim in this process (which runs with it preloaded) until disarm().
  void arm() const;
  static void disarm();
};

struct WriteResult {
  bool ok = false;
  std::string message;  // what the user is told when it fails
};

struct FaultCase {
  using SetUp = std::function<void(const std::string& folder)>;
  using Write = std::function<WriteResult(const std::string& folder, const Fault& fault)>;
  using State = std::function<std::string(const std::string& folder)>;
  FaultCase(std::string name, std::string fileName, SetUp setUp, Write write, State state)
      : name(std::move(name)),
        fileName(std::move(fileName)),
        setUp(std::move(setUp)),
        write(std::move(write)),
        state(std::move(state)) {}

  std::string name;
  // The file the message must name (its file name is enough).
  std::string fileName;
  // Makes the files the write changes, in `folder`, with clean runs of the writers.
  SetUp setUp;
  // Writes once in `folder` with `fault` armed.
  Write write;
  // What third-party readers see of the written files; "" when they refuse them.
  State state;
  // A write that makes several files (an export) may fail after some are complete.
  bool partsMayStay = false;
  // Whether the writer's result carries the system's reason.
  bool tellsReason = true;
  // A fault found here and not yet mended, met when a rename fails: what the files show
  // then is reported, not failed, unless VANTOR_FAULT_STRICT is set.
  std::string knownFault;
};

// The writers the tools offer: notes, vault and brand commands, run as programs.
std::vector<FaultCase> toolCases();
// The writers behind the window, called through their core functions in this process.
std::vector<FaultCase> coreCases();

// The notes of a table as dbfread reads them (tests/dbase/dbfread_dump.py); "" when it can't.
// dbfread reads a memo's length field as counting only the text, so it takes 8 bytes past
// the text: the block's padding when another memo follows. Those NUL bytes are dropped.
std::string notesState(const std::string& table);

// Output and exit code of a shell command; `input` goes to its standard input.
std::pair<int, std::string> shell(const std::string& command, const std::string& input = "");

}  // namespace vantor::test
