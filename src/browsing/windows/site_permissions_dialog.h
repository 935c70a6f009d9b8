#pragma once
// "Site permissions": what the user answered a site's requests (notifications, camera,
// location, ...), one row each with "Forget", after which the site asks again.

#include <QDialog>
#include <functional>
#include <vector>

#include "browsing/permissions/permission_store.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vantor::browsing {

class SitePermissionsDialog : public QDialog {
  Q_OBJECT

 public:
  // `siteName` heads the list of `answers`; `forget` is called for each answer the user
  // forgets, which then leaves the list.
  SitePermissionsDialog(const QString& siteName, std::vector<RememberedPermission> answers,
                        std::function<void(const RememberedPermission&)> forget,
                        QWidget* parent = nullptr);

  const std::vector<RememberedPermission>& answers() const { return answers_; }

 private:
  void showAnswers();
  void forgetAnswer(std::size_t index);

  std::vector<RememberedPermission> answers_;
  std::function<void(const RememberedPermission&)> forget_;
  QWidget* rows_ = nullptr;
  QVBoxLayout* layout_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace vantor::browsing
