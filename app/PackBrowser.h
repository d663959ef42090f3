#pragma once
// The window that shows what a data pack holds: its entries in a tree by the folders of their
// names, a filter, a preview of the current entry, and extraction of the entries selected.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QComboBox>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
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
  // pack cannot be read. The browser then follows the file: when it changes on disk (a Grow run,
  // another program) the browser reads it again.
  bool Open(const std::string& pack_path);

  const std::string& PackPath() const { return pack_path_; }
  TPackTreeModel* Model() const { return model_; }
  TPackFilterModel* Filtered() const { return filter_model_; }
  bool Running() const { return running_; }
  // The records with data below the selected rows, as the filter shows them, in order.
  std::vector<std::int64_t> SelectedRecords() const;

  // Whether a picture on show is fitted to the view (else shown at 1:1).
  bool ImageFitted() const { return !ActualSize->isChecked(); }

  QLineEdit* Filter;
  QPushButton* ExtractSelected;
  QTreeView* Tree;
  QLabel* PreviewInfo;
  QStackedWidget* PreviewPages;
  QLabel* PreviewImage;
  QScrollArea* ImageArea;
  // Checked: the picture at 1:1; unchecked: fitted to the view. Shown with pictures only.
  QToolButton* ActualSize;
  // On: 16-bit pictures are read as 5-6-5, as some games store them (off: 5-5-5).
  QToolButton* Rgb565;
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
  QPushButton* Close;

  // Asked before an extraction starts: false while another run of the program goes on.
  std::function<bool()> MayRun;

 signals:
  // An extraction starts (true) or has ended (false).
  void RunningChanged(bool running);

 public slots:
  void ExtractSelectedClick();
  void ShowPreview(const QModelIndex& current);
  // Reads the pack's directory again, as the main window asks after a run: the folders that
  // were open, the selection and the current entry stay where their names still are, and the
  // preview shows what the entry holds now. False when the pack cannot be read (the browser
  // then shows why, and no entries) or while the browser extracts.
  bool Reload();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The parts of the tree a reading of the pack keeps, by the rows' names.
  struct TreeState {
    std::set<TPackTreeModel::RowKey> expanded;
    std::set<TPackTreeModel::RowKey> selected;
    std::optional<TPackTreeModel::RowKey> current;
    std::optional<TPackTreeModel::RowKey> top;  // the first row in view
  };
  // When and at what size the pack was read: a change of either is a new pack.
  struct FileStamp {
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const FileStamp&) const = default;
  };

  TreeState SaveTree() const;
  void RestoreTree(const TreeState& state);
  std::set<TPackTreeModel::RowKey> ExpandedFolders(const QModelIndex& parent = QModelIndex()) const;
  void ExpandFolders(const std::set<TPackTreeModel::RowKey>& folders);
  // The tree's rows of keys, as the filter shows them.
  std::vector<QModelIndex> ShownRows(const std::set<TPackTreeModel::RowKey>& keys) const;
  // The records in place of the ones shown; the tree as state says, or opened as for a new pack.
  void SetRecords(std::vector<PackRecord> records, const TreeState* state);
  void FilterChanged(const QString& text);
  void ShowRecordCount();
  void ShowText();
  // The picture on show, fitted or at 1:1 as ActualSize says.
  void ShowImage();
  QSize ImageViewSize() const;
  void UpdateExtractButton();
  FileStamp StampOfPack() const;
  // The file watcher saw the pack or its folder change: once things are quiet and no run of
  // the program writes, the pack is read again if it is another.
  void ReloadIfChanged();
  void WatchPack();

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
  QPixmap image_;           // the picture on show, at 1:1
  bool running_ = false;
  bool close_after_run_ = false;
  bool restoring_ = false;  // the tree is being rebuilt: its current rows are no choice
  // The folders open before a filter was typed, opened again when it is cleared.
  std::set<TPackTreeModel::RowKey> unfiltered_expanded_;
  bool filtering_ = false;
  // The tree before a reading that failed, for the next one that succeeds.
  std::optional<TreeState> kept_tree_;
  QFileSystemWatcher* watcher_ = nullptr;
  QTimer* reload_timer_ = nullptr;
  FileStamp read_stamp_;
  std::string read_error_;  // why the pack could not be read again; empty while it could
};

}  // namespace quorrin::app
