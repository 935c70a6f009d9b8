#include "browsing/page_tools/login_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vantor::browsing;

namespace {

// A field of form `form` in frame 0.
PageField field(const char* type, const char* name, int form = 0, const char* autocomplete = "") {
  PageField f;
  f.form = form;
  f.type = type;
  f.name = name;
  f.autocomplete = autocomplete;
  return f;
}

PageField focused(PageField f) {
  f.focused = true;
  return f;
}

PageField at(PageField f, double distance) {
  f.distance = distance;
  return f;
}

PageField inFrame(PageField f, int frame) {
  f.frame = frame;
  return f;
}

constexpr std::optional<std::size_t> none = std::nullopt;

}  // namespace

TEST(LoginFields, RolesByAutocompleteTypeAndName) {
  struct Case {
    PageField f;
    LoginRole role;
  };
  const Case cases[] = {
      {field("password", "pw"), LoginRole::Password},
      {field("password", "pw", 0, "current-password"), LoginRole::Password},
      {field("password", "pw", 0, "new-password"), LoginRole::None},
      {field("password", "pw", 0, "section-x new-password"), LoginRole::None},
      {field("text", "q", 0, "username"), LoginRole::User},
      {field("text", "x", 0, "section-login email"), LoginRole::User},
      {field("email", "contact"), LoginRole::User},
      {field("text", "UserName"), LoginRole::User},
      {field("text", "j_login"), LoginRole::User},
      {field("tel", "account_no"), LoginRole::User},
      {field("text", "q"), LoginRole::None},
      {field("search", "user"), LoginRole::None},  // a search box, whatever its name
      {field("text", "first_name"), LoginRole::None},
      {field("number", "login"), LoginRole::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(loginRole(c.f), c.role) << c.f.type << " " << c.f.name << " " << c.f.autocomplete;
}

TEST(LoginFields, ChoosesTheFormAndItsFields) {
  struct Case {
    const char* what;
    std::vector<PageField> fields;
    std::optional<std::size_t> user, password;
  };
  const Case cases[] = {
      {"plain form", {field("text", "user"), field("password", "pass")}, 0, 1},
      {"autocomplete beats order",
       {field("text", "x", 0, "username"), field("text", "captcha"), field("password", "p")},
       0,
       2},
      {"unnamed text right before the password",
       {field("text", "j_id3"), field("text", "j_id4"), field("password", "j_id5")},
       1,
       2},
      {"two-step: only the user field", {field("email", "identifier")}, 0, none},
      {"two-step: only the password field",
       {field("text", "q", 1), field("password", "pw", 0)},
       none,
       1},
      {"search box alone gets nothing", {field("search", "q"), field("text", "q")}, none, none},
      {"sign-up form: new password never filled",
       {field("email", "email", 0, "username"), field("password", "p1", 0, "new-password")},
       0,
       none},
      {"change of password: only the current one",
       {field("password", "old", 0, "current-password"), field("password", "n1", 0, "new-password"),
        field("password", "n2", 0, "new-password")},
       none,
       0},
      {"current-password preferred over an earlier password field",
       {field("text", "user"), field("password", "pin"),
        field("password", "pw", 0, "current-password")},
       0,
       2},
      {"the login form, not the newsletter before it",
       {field("email", "newsletter", 0), field("text", "login", 1), field("password", "pw", 1)},
       1,
       2},
      {"the focused form first",
       {field("text", "login", 0), field("password", "pw", 0), focused(field("text", "user", 1)),
        field("password", "pw", 1)},
       2,
       3},
      {"the form near the pointer before the focused one",
       {focused(field("text", "login", 0)), field("password", "pw", 0),
        at(field("text", "user", 1), 10), at(field("password", "pw", 1), 40)},
       2,
       3},
      {"a field far from the pointer doesn't choose",
       {field("text", "login", 0), field("password", "pw", 0), at(field("text", "user", 1), 200),
        field("password", "pw", 1)},
       0,
       1},
      {"fields without a form are one form of their frame",
       {field("text", "user", -1), field("password", "pw", -1)},
       0,
       1},
      {"same form index in another frame is another form",
       {inFrame(field("text", "user", 0), 0), inFrame(field("password", "pw", 0), 1)},
       none,
       1},
      {"nothing", {}, none, none},
  };
  for (const Case& c : cases) {
    const LoginTargets t = chooseLoginFields(c.fields);
    EXPECT_EQ(t.user, c.user) << c.what;
    EXPECT_EQ(t.password, c.password) << c.what;
  }
}

TEST(LoginFields, NearThePointerOnlyForLoginFields) {
  EXPECT_TRUE(loginFieldNearPointer({at(field("password", "pw"), 0)}));
  EXPECT_TRUE(
      loginFieldNearPointer({field("text", "q"), at(field("text", "user"), kNearPointerPixels)}));
  EXPECT_FALSE(loginFieldNearPointer({at(field("password", "pw"), kNearPointerPixels + 1)}));
  EXPECT_FALSE(loginFieldNearPointer({at(field("text", "q"), 0), field("password", "pw")}));
  EXPECT_FALSE(loginFieldNearPointer({field("password", "pw")}));  // no pointer
}

// The values go into a script: nothing in them may end their string or the script.
TEST(LoginFields, ValuesStayInsideTheirJsonStrings) {
  struct Case {
    std::string value;
    std::string json;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line\nbreak\r\ttab", "\"line\\u000abreak\\u000d\\u0009tab\""},
      {"</script><b>", "\"\\u003c/script\\u003e\\u003cb\\u003e\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\x7f", "\"\\u007f\""},
      {"sep\xe2\x80\xa8par\xe2\x80\xa9", "\"sep\\u2028par\\u2029\""},
      {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},  // other UTF-8 as it is
      {"'); alert(1); ('", "\"'); alert(1); ('\""},
  };
  for (const Case& c : cases) {
    std::string out;
    appendJsonString(out, c.value);
    EXPECT_EQ(out, c.json);
  }
  EXPECT_EQ(
      loginFillArguments(7, "https://site.test", {{0, "ann"}, {3, "p\"w"}}),
      "{\"probe\":7,\"origin\":\"https://site.test\",\"values\":[[0,\"ann\"],[3,\"p\\\"w\"]]}");
}
