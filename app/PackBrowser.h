#pragma once
// The window that shows what a data pack holds: its entries in a tree by the folders of their
// names, a filter, a preview of the current entry, and extraction of the entries selected.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTreeView>
#include <QWidget>

#include "EntryPreview.h"
#include "FormDialogs.h"
#include "PackTreeModel.h"
#include "QtStatusSurface.h"
#include "RunThread.h"
#include "session/JobSession.h"

namespace quorrin::app {

class TPackBrowser : public QWidget {
  Q_OBJECT
 public:
  // Dialogs are the main window's (kept by the caller).
  explicit TPackBrowser(TFormDialogs& dialogs, QWidget* parent = nullptr);
  ~TPackBrowser() override;

  // Reads the pack's directory and shows its entries; false, after telling the user, when the
  // pack cannot be read.
  bool Open(const std::string& pack_path);

  const std::string& PackPath() const { return pack_path_; }
  TPackTreeModel* Model() const { return model_; }
  TPackFilterModel* Filtered() const { return filter_model_; }
  bool Running() const { return running_; }
  // The records with data below the selected rows, as the filter shows them, in order.
  std::vector<std::int64_t> SelectedRecords() const;

  QLineEdit* Filter;
  QPushButton* ExtractSelected;
  QTreeView* Tree;
  QLabel* PreviewInfo;
  QStackedWidget* PreviewPages;
  QLabel* PreviewImage;
  QScrollArea* ImageArea;
  QComboBox* CodePage;
  QPlainTextEdit* PreviewText;
  QPlainTextEdit* PreviewHex;
  QLabel* PreviewMessage;
  QLabel* CurrentMessage;
  QLabel* Extracted;
  QProgressBar* Progress;
  QProgressBar* Total;
  QPushButton* Stop;
  QPushButton* SaveLog;  // never shown: the run's results stay in the pane below
  QPlainTextEdit* Results;

  // Asked before an extraction starts: false while another run of the program goes on.
  std::function<bool()> MayRun;

 signals:
  // An extraction starts (true) or has ended (false).
  void RunningChanged(bool running);

 public slots:
  void ExtractSelectedClick();
  void ShowPreview(const QModelIndex& current);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowText();
  void UpdateExtractButton();

  // An extraction has ended on its thread: its outcome is shown.
  void FinishExtraction();

  TFormDialogs& dialogs_;
  std::unique_ptr<QtStatusSurface> status_;
  // The entry-name code page and the target of the last extraction.
  std::unique_ptr<JobSession> session_;
  RunOutcome run_outcome_;  // written on the run's thread, read once it has ended
  // Declared after what its run uses, so that a run still going on ends first.
  std::unique_ptr<TRunThread> run_;
  std::string pack_path_;
  TPackTreeModel* model_ = nullptr;
  TPackFilterModel* filter_model_ = nullptr;
  std::string text_bytes_;  // the text entry on show, converted again when the code page changes
  bool running_ = false;
  bool close_after_run_ = false;
};

}  // namespace quorrin::app
