/*
 * Carries out each vantor-vault command on a VaultSession built from the VAULT operand. Commands
 * that need the vault unlocked read the master password through the TerminalInput, convert it from
 * UTF-8 to the ANSI code page, and check it. A wrong password is reported on err and returned as
 * exit code 1. Errors are thrown as VaultError or std::invalid_argument for the caller to report.
 * get and set parse SITE and FIELD before asking for anything, so bad operands fail without a
 * prompt. list reads only which fields are stored and asks for no password.
 */
#include "vault_commands.h"

#include <filesystem>
#include <ostream>
#include <stdexcept>

#include "platform/codepage.h"
#include "vault/site_record.h"
#include "vault/vault_error.h"
#include "vault/vault_messages.h"
#include "vault/vault_session.h"

namespace vantor::vaulttool {
namespace {

using vault::MasterOutcome;
using vault::SiteField;
using vault::VaultSession;

// The session for the vault file named on the command line.
VaultSession sessionFor(const std::string& vaultArgument) {
  // "vault.dat" gives the folder "." and the file "vault.dat"; "keys/" gives an empty file name,
  // which is refused.
  const std::filesystem::path path(vaultArgument);
  VaultSession session(path.has_parent_path() ? path.parent_path().string() : std::string("."));
  session.VaultFileName = path.filename().string();
  if (session.VaultFileName.empty())
    throw vault::VaultError("\"" + vaultArgument + "\" names no file.");
  return session;
}

// Typed text is UTF-8; the vault keeps the ANSI code page, as the program's windows do, so
// the same master password opens the vault in both.
SecretText toAnsi(const SecretText& utf8, const char* what) {
  try {
    return SecretText(platform::utf8ToAnsi(utf8.text));
  } catch (const platform::CodepageError&) {
    throw vault::VaultError(std::string("The ") + what + " holds a character that the code page " +
                            platform::ansiCodepage() + " can't hold.");
  }
}

SecretText readMasterPassword(const Invocation& call, const char* prompt) {
  return toAnsi(call.input->readLine(prompt, "master password"), "master password");
}

// A new master password: typed twice on a terminal, one line otherwise.
SecretText readNewMasterPassword(const Invocation& call) {
  SecretText first = readMasterPassword(call, "New master password: ");
  // On a terminal the new password is typed twice and both must match; from other input the first
  // line is taken once.
  if (call.input->isTerminal()) {
    SecretText again = readMasterPassword(call, "Repeat the new master password: ");
    if (again.text != first.text)
      throw vault::VaultError("The two passwords differ; nothing was changed.");
  }
  return first;
}

// Unlocks the session with the master password read from the user; false when it is wrong
// (the message is already written).
bool unlock(const Invocation& call, VaultSession& session) {
  SecretText password = readMasterPassword(call, "Master password: ");
  // EmptyPassword is thrown and so ends with exit code 2, while a wrong password returns false and
  // the caller turns that into exit code 1.
  switch (session.checkMaster(password.text)) {
    case MasterOutcome::Accepted:
      return true;
    case MasterOutcome::EmptyPassword:
      throw vault::VaultError(vault::messages::kEnterMasterPassword);
    case MasterOutcome::WrongPassword:
      break;
  }
  *call.err << vault::messages::kWrongPassword << "\n";
  return false;
}

int parseSite(const std::string& text) {
  // Accepts one or two digits with no leading zero, up to kSiteCount: "05" and "0" are refused,
  // and std::stoi cannot overflow on two digits.
  if (text.empty() || text.size() > 2 ||
      text.find_first_not_of("0123456789") != std::string::npos || text[0] == '0' ||
      std::stoi(text) > vault::kSiteCount)
    throw std::invalid_argument("SITE must be a website number from 1 to 10, not \"" + text + "\"");
  return std::stoi(text);
}

SiteField parseField(const std::string& text) {
  if (text == "id") return SiteField::Id;
  if (text == "pw") return SiteField::Password;
  if (text == "note") return SiteField::Note;
  throw std::invalid_argument("FIELD must be id, pw or note, not \"" + text + "\"");
}

const char* fieldKeyword(SiteField field) {
  // The inverse of parseField, used by list to print the same keywords that get and set accept.
  return field == SiteField::Id ? "id" : field == SiteField::Password ? "pw" : "note";
}

// The vault keeps line breaks as CR LF, as the login window's notes do.
std::string withCrLf(const std::string& text) {
  std::string out;
  // Adds a CR only before an LF that lacks one: "a\nb\r\nc" becomes "a\r\nb\r\nc", and a lone CR
  // is kept.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

std::string withLf(const std::string& text) {
  std::string out;
  // Drops a CR only when an LF follows it: "a\r\nb\rc" becomes "a\nb\rc".
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// The value for `set`: typed at a prompt on a terminal, otherwise the rest of standard
// input, without the one line break that ends it.
SecretText readValue(const Invocation& call, int site, SiteField field) {
  SecretText value;
  const std::string what =
      std::string(vault::fieldDescription(field)) + " of website " + std::to_string(site);
  // Only a user ID or a password is read as one line at a prompt; notes are always read to the end
  // of input, because they may span lines.
  if (call.input->isTerminal() && field != SiteField::Note) {
    const std::string prompt = "New " + what + ": ";
    value = call.input->readLine(prompt.c_str(), what.c_str(), field == SiteField::Id);
  } else {
    if (call.input->isTerminal()) *call.err << "Type the new " << what << "; end with Ctrl-D.\n";
    value = call.input->readRest();
    // Strips exactly one trailing line break, so "abc\n\n" keeps "abc\n".
    if (value.text.ends_with("\r\n"))
      value.text.resize(value.text.size() - 2);
    else if (value.text.ends_with('\n'))
      value.text.pop_back();
  }
  SecretText ansi = toAnsi(value, vault::fieldDescription(field));
  // Notes skip the one-line and length rules and are stored with CR LF line breaks.
  if (field == SiteField::Note) return SecretText(withCrLf(ansi.text));
  // The login window holds one line of at most 80 characters; a longer value would be cut
  // there and stored cut at the next Apply.
  if (ansi.text.find_first_of("\r\n") != std::string::npos ||
      ansi.text.size() > vault::kLoginFieldLimit)
    throw vault::VaultError("A " + std::string(vault::fieldDescription(field)) +
                            " is one line of at most " + std::to_string(vault::kLoginFieldLimit) +
                            " characters.");
  return ansi;
}

}  // namespace

int createCommand(const Invocation& call) {
  VaultSession session = sessionFor(call.operands[0]);
  SecretText password = readNewMasterPassword(call);
  if (session.createMaster(password.text) == MasterOutcome::EmptyPassword)
    throw vault::VaultError(vault::messages::kEnterMasterPassword);
  *call.out << vault::messages::kMasterCreated << "\n";
  return kExitOk;
}

int checkCommand(const Invocation& call) {
  VaultSession session = sessionFor(call.operands[0]);
  if (!unlock(call, session)) return kExitWrongPassword;
  *call.out << "The master password is correct.\n";
  return kExitOk;
}

int changeCommand(const Invocation& call) {
  VaultSession session = sessionFor(call.operands[0]);
  if (!unlock(call, session)) return kExitWrongPassword;
  SecretText password = readNewMasterPassword(call);
  if (session.changeMaster(password.text) == MasterOutcome::EmptyPassword)
    throw vault::VaultError(vault::messages::kEnterMasterPassword);
  *call.out << vault::messages::kPasswordChanged << "\n";
  return kExitOk;
}

int getCommand(const Invocation& call) {
  // SITE and FIELD are checked before the session is built and before the password is read.
  const int site = parseSite(call.operands[1]);
  const SiteField field = parseField(call.operands[2]);
  VaultSession session = sessionFor(call.operands[0]);
  if (!unlock(call, session)) return kExitWrongPassword;
  // A one-element list, so readFields reads only the requested field.
  const SiteField wanted[] = {field};
  const std::optional<std::string> value = session.readFields(site, wanted).field(field);
  if (!value)
    throw vault::VaultError("No " + std::string(vault::fieldDescription(field)) +
                            " is stored for website " + std::to_string(site) + ".");
  // The stored ANSI value is turned back into UTF-8 with LF line breaks, so get undoes what set
  // stored.
  SecretText text(withLf(platform::ansiToUtf8(*value)));
  *call.out << text.text << "\n";
  return kExitOk;
}

int setCommand(const Invocation& call) {
  const int site = parseSite(call.operands[1]);
  const SiteField field = parseField(call.operands[2]);
  VaultSession session = sessionFor(call.operands[0]);
  if (!unlock(call, session)) return kExitWrongPassword;
  SecretText value = readValue(call, site, field);
  session.writeField(site, field, value.text);
  *call.out << vault::messages::kLoginUpdated << "\n";
  return kExitOk;
}

int listCommand(const Invocation& call) {
  // Takes the VAULT operand directly rather than building a session, which is why no password is
  // needed.
  const auto stored = vault::listStoredFields(call.operands[0]);
  if (stored.empty()) {
    *call.out << "No website logins are stored.\n";
    return kExitOk;
  }
  // Starting at 0 means the first entry opens a line without a newline before it; each change of
  // site starts a new line, e.g. "website 1: id pw" and then "website 3: note (not sealed)".
  int site = 0;
  for (const vault::StoredField& f : stored) {
    if (f.site != site) {
      if (site != 0) *call.out << "\n";
      site = f.site;
      *call.out << "website " << site << ":";
    }
    *call.out << " " << fieldKeyword(f.field) << (f.sealed ? "" : " (not sealed)");
  }
  *call.out << "\n";
  return kExitOk;
}

}  // namespace vantor::vaulttool
