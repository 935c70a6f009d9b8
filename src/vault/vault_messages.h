/*
 * Fixed message texts. A CR LF pair inside a text starts a second line.
 */
#pragma once
// Texts the login vault's windows show, kept beside the core that decides when.

namespace vantor::vault::messages {

// masterActionMessage returns this for an empty password, whatever the action.
inline constexpr char kEnterMasterPassword[] = "Please enter the Master Password!";
// Shown when Create is accepted; kPasswordChanged is shown when Change is accepted. An accepted
// Check shows no message.
inline constexpr char kMasterCreated[] = "Master Password created!";
inline constexpr char kPasswordChanged[] = "Password changed.";
// masterActionMessage returns this whenever the outcome is WrongPassword.
inline constexpr char kWrongPassword[] = "The password you have entered is wrong!";
inline constexpr char kLoginUpdated[] = "Login Information created/updated.";
inline constexpr char kCopyNeedsMaster[] =
    "Please enter/create a master password.\r\nClick the \"Lock\" button";
inline constexpr char kNoUserId[] =
    "No user id specified for this site.\r\nPlease click the \"Lock\" button and enter a user "
    "id for this site.";
inline constexpr char kNoPassword[] =
    "No password specified for this site.\r\nPlease click the \"Lock\" button and enter a "
    "password for this site.";
inline constexpr char kNoLogin[] =
    "No user id or password specified for this site.\r\nPlease click the \"Lock\" button and "
    "enter them for this site.";
inline constexpr char kNothingToFill[] = "No login form of this site was found on the page.";

}  // namespace vantor::vault::messages
