/*
 * Shows the records of a pack file as a filterable tree beside a preview, and extracts chosen
 * entries in a background run. Open and Reload read the records, and SetRecords puts a new
 * TPackTreeModel under the TPackFilterModel that the tree shows. Tree state is saved as row keys,
 * not indexes, so expansion, selection, current row and scroll position survive a reread or a
 * filter change. A file watcher and a single-shot timer reread the pack once it has been quiet and
 * its size or time has changed. restoring_ holds back previews while the tree is rebuilt, and
 * running_ holds off rereads, new extractions and closing until the run ends.
 */
#include "PackBrowser.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

#include "CompletionBox.h"
#include "FormFont.h"
#include "QtText.h"
#include "RunSummary.h"
#include "common/CountText.h"
#include "common/PathText.h"
#include "jobs/ChosenExtraction.h"
#include "jobs/ProcessingRun.h"

namespace quorrin::app {

namespace {

constexpr const char* kExtractTitle = "Extract selected";
// Pictures no larger than this both ways show enlarged at first: a 2 x 1 picture at 1:1 is a dot.
constexpr int kTinyPicture = 64;
// How long the pack must stay quiet after a change before it is read again.
constexpr int kReloadDelayMs = 300;

// Shared by the text, hex and result panes: read-only and unwrapped so columns line up, with Tab
// moving focus instead of typing.
QPlainTextEdit* ReadOnlyPane(QWidget* parent) {
  auto* pane = new QPlainTextEdit(parent);
  pane->setReadOnly(true);
  pane->setLineWrapMode(QPlainTextEdit::NoWrap);
  pane->setTabChangesFocus(true);
  return pane;
}

// The picture as large as fits into view: enlarged by whole pixels, each a sharp square, or
// made smaller smoothly.
QPixmap FittedPicture(const QPixmap& picture, const QSize& view) {
  // A null picture or an empty view returns the picture unchanged.
  if (picture.isNull() || view.isEmpty()) return picture;
  const double scale = std::min(static_cast<double>(view.width()) / picture.width(),
                                static_cast<double>(view.height()) / picture.height());
  // The smaller ratio makes the whole picture fit. For 100 x 50 in a 450 x 300 view, min(4.5, 6) =
  // 4.5 is cut to 4, giving 400 x 200 with each pixel a 4 x 4 square.
  if (scale >= 1) {
    const int whole = static_cast<int>(scale);
    // Any scale from 1 up to but not including 2 leaves the picture at its own size.
    if (whole == 1) return picture;
    return picture.scaled(picture.size() * whole, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  // A side never shrinks to nothing, however long the other one is.
  const QSize size(std::max(1, static_cast<int>(std::lround(picture.width() * scale))),
                   std::max(1, static_cast<int>(std::lround(picture.height() * scale))));
  // For 2000 x 1 in a 100 x 100 view the scale is 0.05, so the width becomes 100 and the height
  // rounds to 0, which is then raised to 1.
  return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

TPackBrowser::TPackBrowser(TFormDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs) {
  setObjectName("PackBrowser");
  setFont(FormFont());
  resize(820, 520);

  Filter = new QLineEdit(this);
  Filter->setPlaceholderText("Filter: part of a name, or a pattern such as *.tga");
  Filter->setClearButtonEnabled(true);
  ExtractSelected = new QPushButton("Extract selected…", this);
  ExtractSelected->setEnabled(false);
  ExtractSelected->setAutoDefault(false);
  ExtractSelected->setToolTip("Extract the selected entries into a folder (Ctrl+E)");
  // The shortcut clicks the button, so it does nothing while the button is disabled.
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this), &QShortcut::activated,
          ExtractSelected, &QAbstractButton::click);
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this), &QShortcut::activated, Filter,
          [this] { Filter->setFocus(); });
  auto* top = new QHBoxLayout;
  top->addWidget(Filter, 1);
  top->addWidget(ExtractSelected);

  Tree = new QTreeView(this);
  Tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  Tree->setUniformRowHeights(true);
  // Rows stay in the order the model gives them.
  Tree->setSortingEnabled(false);

  auto* preview = new QWidget(this);
  PreviewInfo = new QLabel(preview);
  PreviewInfo->setWordWrap(true);
  PreviewInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
  CodePage = new QComboBox(preview);
  for (const std::string& page : PreviewCodePages()) CodePage->addItem(FromBytes(page));
  CodePage->setToolTip("The code page the text is shown in");
  ActualSize = new QToolButton(preview);
  ActualSize->setText("1:1");
  ActualSize->setCheckable(true);
  ActualSize->setToolTip("Show the picture at its own size (on) or fitted to the view (off)");
  // Hidden until an image preview is shown, like the code page box and the 5-6-5 button.
  ActualSize->setVisible(false);
  Rgb565 = new QToolButton(preview);
  Rgb565->setText("5-6-5");
  Rgb565->setCheckable(true);
  Rgb565->setToolTip(
      "Read 16-bit pictures as 5-6-5, as some games store them (on), or as 5-5-5 with an "
      "attribute bit, as the TGA format defines and image editors write them (off)");
  Rgb565->setVisible(false);
  PreviewPages = new QStackedWidget(preview);
  PreviewMessage = new QLabel(PreviewPages);
  PreviewMessage->setWordWrap(true);
  PreviewMessage->setAlignment(Qt::AlignCenter);
  PreviewImage = new QLabel;
  PreviewImage->setAlignment(Qt::AlignCenter);
  ImageArea = new QScrollArea(PreviewPages);
  ImageArea->setWidget(PreviewImage);
  // The label is resized with the area, so a small picture sits centred and a larger one scrolls.
  ImageArea->setWidgetResizable(true);
  ImageArea->setBackgroundRole(QPalette::Dark);
  PreviewText = ReadOnlyPane(PreviewPages);
  PreviewHex = ReadOnlyPane(PreviewPages);
  PreviewHex->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  for (QWidget* page : {static_cast<QWidget*>(PreviewMessage), static_cast<QWidget*>(ImageArea),
                        static_cast<QWidget*>(PreviewText), static_cast<QWidget*>(PreviewHex)})
    PreviewPages->addWidget(page);
  auto* info_row = new QHBoxLayout;
  info_row->addWidget(PreviewInfo, 1);
  info_row->addWidget(CodePage);
  info_row->addWidget(Rgb565);
  info_row->addWidget(ActualSize);
  auto* preview_layout = new QVBoxLayout(preview);
  preview_layout->setContentsMargins(0, 0, 0, 0);
  preview_layout->addLayout(info_row);
  preview_layout->addWidget(PreviewPages, 1);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(Tree);
  splitter->addWidget(preview);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);

  CurrentMessage = new QLabel(this);
  Extracted = new QLabel(this);
  Progress = new QProgressBar(this);
  Total = new QProgressBar(this);
  for (QProgressBar* bar : {Progress, Total}) {
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(12);
  }
  Stop = new QPushButton("Stop", this);
  Stop->setEnabled(false);
  Stop->setAutoDefault(false);
  Stop->setToolTip("Stop after the current entry (Esc)");
  SaveLog = new QPushButton(this);
  // Handed to the status surface but never shown in the browser.
  SaveLog->hide();
  Results = ReadOnlyPane(this);
  // The result pane is kept to about four text lines.
  Results->setMaximumHeight(fontMetrics().height() * 4);
  auto* status_row = new QHBoxLayout;
  status_row->addWidget(CurrentMessage, 1);
  status_row->addWidget(Extracted);
  status_row->addWidget(Stop);
  Close = new QPushButton("Close", this);
  Close->setAutoDefault(false);
  Close->setToolTip("Close the browser (Esc, Ctrl+W)");
  auto* button_row = new QHBoxLayout;
  button_row->addStretch(1);
  button_row->addWidget(Close);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(top);
  layout->addWidget(splitter, 1);
  layout->addLayout(status_row);
  layout->addWidget(Progress);
  layout->addWidget(Total);
  layout->addWidget(Results);
  layout->addLayout(button_row);

  status_ = std::make_unique<QtStatusSurface>(
      StatusControls{CurrentMessage, Progress, Total, Results, Extracted, Stop, SaveLog});
  session_ = std::make_unique<JobSession>(*status_, &status_->StopFlag());
  run_ = std::make_unique<TRunThread>(*status_, this);
  filter_model_ = new TPackFilterModel(this);
  Tree->setModel(filter_model_);

  connect(Filter, &QLineEdit::textChanged, this, &TPackBrowser::FilterChanged);
  connect(Tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            // While restoring_ is set, changes of the current row made by a rebuild load no
            // preview; the rebuilding code shows one at its end.
            if (!restoring_) ShowPreview(current);
          });
  connect(Tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TPackBrowser::UpdateExtractButton);
  connect(ExtractSelected, &QPushButton::clicked, this, &TPackBrowser::ExtractSelectedClick);
  connect(Stop, &QPushButton::clicked, this, [this] { status_->RequestStop(); });
  // Esc stops a run, and closes the browser when none goes on.
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] {
    // With Stop enabled this stops the run. With no run it closes the browser. With a run begun
    // but Stop not yet enabled, as while the folder chooser is open, it does nothing.
    if (Stop->isEnabled())
      status_->RequestStop();
    else if (!running_)
      close();
  });
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this), &QShortcut::activated, this,
          &QWidget::close);
  connect(Close, &QPushButton::clicked, this, &QWidget::close);
  connect(CodePage, &QComboBox::currentIndexChanged, this, [this] { ShowText(); });
  connect(ActualSize, &QToolButton::toggled, this, [this] { ShowImage(); });
  // The 16-bit layout is applied while the entry is decoded, so toggling it previews the entry
  // again.
  connect(Rgb565, &QToolButton::toggled, this, [this] { ShowPreview(Tree->currentIndex()); });
  // A fitted picture follows the size of the view.
  PreviewPages->installEventFilter(this);

  watcher_ = new QFileSystemWatcher(this);
  reload_timer_ = new QTimer(this);
  reload_timer_->setSingleShot(true);
  // Each change restarts the single-shot timer, so a burst of writes leads to one check, 300 ms
  // after the last change.
  reload_timer_->setInterval(kReloadDelayMs);
  // A pack is written in many steps, and replaced files show as changes of their folder.
  connect(watcher_, &QFileSystemWatcher::fileChanged, reload_timer_, qOverload<>(&QTimer::start));
  connect(watcher_, &QFileSystemWatcher::directoryChanged, reload_timer_,
          qOverload<>(&QTimer::start));
  connect(reload_timer_, &QTimer::timeout, this, &TPackBrowser::ReloadIfChanged);
  // Starts on the message page with empty info.
  ShowPreview(QModelIndex());
}

TPackBrowser::~TPackBrowser() {
  // The pages outlive this part of the browser while its children are deleted.
  PreviewPages->removeEventFilter(this);
}

bool TPackBrowser::Open(const std::string& pack_path) {
  std::vector<PackRecord> records;
  // StampOfPack reads pack_path_, so the new path must be set first. On failure the old path
  // returns and the browser keeps its old pack.
  const std::string before = std::exchange(pack_path_, pack_path);
  // Taken before the reading: a change while it reads is seen as one.
  const FileStamp stamp = StampOfPack();
  try {
    records = ReadPackRecords(*session_, pack_path);
  } catch (const std::exception& error) {
    pack_path_ = before;
    // Over the browser once it is on the screen; before, over the window that opens it.
    std::optional<TDialogsOver> over;
    if (isVisible()) over.emplace(dialogs_, this);
    dialogs_.ShowError(error.what(), "Browse pack");
    return false;
  }
  read_stamp_ = stamp;
  read_error_.clear();
  // A new pack drops any tree state kept from a failed reread of the old one.
  kept_tree_.reset();
  const QStringList watched = watcher_->files() + watcher_->directories();
  // Watches on the previous pack and its folder are removed before the new ones are added.
  if (!watched.isEmpty()) watcher_->removePaths(watched);
  WatchPack();
  setWindowTitle(FromBytes(FileNamePart(pack_path) + " - Quorrin Tool"));
  // With no saved state, the expansion rule in SetRecords applies.
  SetRecords(std::move(records), nullptr);
  return true;
}

bool TPackBrowser::Reload() {
  // Nothing is reread during an extraction or before a pack has been opened.
  if (running_ || pack_path_.empty()) return false;
  // A pending timer would only lead to another read of what is read now.
  reload_timer_->stop();
  const FileStamp stamp = StampOfPack();
  std::vector<PackRecord> records;
  std::optional<std::string> error;
  try {
    records = ReadPackRecords(*session_, pack_path_);
  } catch (const std::exception& e) {
    error = e.what();
  }
  // The stamp is stored even when reading fails, so a broken file is read again only after it
  // changes again.
  read_stamp_ = stamp;
  WatchPack();
  if (error) {
    // No box: the file may be half written by another program; its next change reads again.
    if (!kept_tree_) kept_tree_ = SaveTree();
    read_error_ = "The pack cannot be read again: " + *error;
    // The tree empties, and ShowRecordCount and the preview show read_error_ instead.
    SetRecords({}, nullptr);
    return false;
  }
  // After a failure the tree comes back as it was before the pack became unreadable; otherwise it
  // keeps its current state.
  const TreeState state = kept_tree_ ? *std::exchange(kept_tree_, std::nullopt) : SaveTree();
  read_error_.clear();
  SetRecords(std::move(records), &state);
  return true;
}

void TPackBrowser::SetRecords(std::vector<PackRecord> records, const TreeState* state) {
  restoring_ = true;
  auto* model = new TPackTreeModel(std::move(records), this);
  // The new model is installed before the old one is deleted, so the filter never refers to a
  // deleted model. model_ is null the first time.
  filter_model_->setSourceModel(model);
  delete model_;
  model_ = model;
  // The name column takes the spare width, and the size, offset and kind columns fit their
  // contents.
  Tree->header()->setSectionResizeMode(TPackTreeModel::kNameColumn, QHeaderView::Stretch);
  Tree->header()->setStretchLastSection(false);
  for (int column :
       {TPackTreeModel::kSizeColumn, TPackTreeModel::kOffsetColumn, TPackTreeModel::kKindColumn})
    Tree->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  // A pack of a few folders opens them; a big one stays folded for speed. Under a filter
  // everything the filter shows is open.
  if (state)
    RestoreTree(*state);
  else if (filtering_ || model_->Records().size() <= 2000)
    Tree->expandAll();
  restoring_ = false;
  ShowRecordCount();
  // One preview and one button update follow the whole rebuild, which restoring_ kept quiet.
  ShowPreview(Tree->currentIndex());
  UpdateExtractButton();
}

void TPackBrowser::ShowRecordCount() {
  // A read error takes the place of any count.
  if (!read_error_.empty()) {
    status_->SetCurrentMessage(read_error_);
    return;
  }
  const std::size_t count = model_ ? model_->Records().size() : 0;
  if (!filtering_ || !model_) {
    status_->SetCurrentMessage(Counted(count, "entry record", "entry records"));
    return;
  }
  // Every record name is tested against the filter. For example, 3 accepted out of 10 reads "3 of"
  // followed by the counted records and "match the filter"; a single match uses "matches".
  const std::size_t shown = static_cast<std::size_t>(
      std::count_if(model_->Records().begin(), model_->Records().end(),
                    [&](const PackRecord& record) { return filter_model_->Accepts(record.name); }));
  status_->SetCurrentMessage(std::to_string(shown) + " of " +
                             Counted(count, "entry record", "entry records") +
                             (shown == 1 ? " matches" : " match") + " the filter");
}

std::vector<QModelIndex> TPackBrowser::ShownRows(
    const std::set<TPackTreeModel::RowKey>& keys) const {
  std::vector<QModelIndex> rows;
  if (!model_) return rows;
  for (const QModelIndex& row : model_->RowsOf(keys)) {
    const QModelIndex shown = filter_model_->mapFromSource(row);
    // Keys the filter hides map to invalid indexes and are dropped, so callers get only rows that
    // are shown.
    if (shown.isValid()) rows.push_back(shown);
  }
  return rows;
}

std::set<TPackTreeModel::RowKey> TPackBrowser::ExpandedFolders(const QModelIndex& parent) const {
  std::set<TPackTreeModel::RowKey> folders;
  if (!model_) return folders;
  // Only open folders are walked: a folded big pack costs nothing.
  for (int r = 0; r < filter_model_->rowCount(parent); ++r) {
    const QModelIndex row = filter_model_->index(r, 0, parent);
    // Folded rows are skipped along with everything under them.
    if (!Tree->isExpanded(row)) continue;
    folders.insert(model_->KeyOf(filter_model_->mapToSource(row)));
    folders.merge(ExpandedFolders(row));
  }
  return folders;
}

void TPackBrowser::ExpandFolders(const std::set<TPackTreeModel::RowKey>& folders) {
  for (const QModelIndex& row : ShownRows(folders)) Tree->expand(row);
}

TPackBrowser::TreeState TPackBrowser::SaveTree() const {
  TreeState state;
  if (!model_) return state;
  const auto key = [this](const QModelIndex& row) {
    // Keys are taken from column 0, since selectedRows and indexAt may give other columns. Keys
    // still hold after the model is replaced; indexes do not.
    return model_->KeyOf(filter_model_->mapToSource(row.siblingAtColumn(0)));
  };
  state.expanded = ExpandedFolders();
  for (const QModelIndex& row : Tree->selectionModel()->selectedRows())
    state.selected.insert(key(row));
  if (Tree->currentIndex().isValid()) state.current = key(Tree->currentIndex());
  // The row at the viewport's top-left corner, scrolled back to on restore.
  const QModelIndex top = Tree->indexAt(QPoint(0, 0));
  if (top.isValid()) state.top = key(top);
  return state;
}

void TPackBrowser::RestoreTree(const TreeState& state) {
  // Folders open before the scroll below, so the saved top row lands where it was.
  ExpandFolders(state.expanded);
  QItemSelection selection;
  for (const QModelIndex& row : ShownRows(state.selected)) selection.select(row, row);
  Tree->selectionModel()->select(selection,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (state.current) {
    const std::vector<QModelIndex> rows = ShownRows({*state.current});
    if (!rows.empty())
      Tree->selectionModel()->setCurrentIndex(rows.front(), QItemSelectionModel::NoUpdate);
  }
  if (state.top) {
    const std::vector<QModelIndex> rows = ShownRows({*state.top});
    if (!rows.empty()) Tree->scrollTo(rows.front(), QAbstractItemView::PositionAtTop);
  }
}

void TPackBrowser::FilterChanged(const QString& text) {
  const bool filter = !text.isEmpty();
  // The unfiltered expansion is saved only as a filter begins, not at each keystroke, since under
  // a filter everything is expanded.
  if (filter && !filtering_) unfiltered_expanded_ = ExpandedFolders();
  std::optional<TPackTreeModel::RowKey> shown;
  if (model_ && Tree->currentIndex().isValid())
    shown = model_->KeyOf(filter_model_->mapToSource(Tree->currentIndex().siblingAtColumn(0)));
  restoring_ = true;
  filter_model_->SetFilterText(text);
  if (filter) {
    Tree->expandAll();
  } else if (filtering_) {
    // The folders as they were before the filter, and the one of the entry found with it.
    Tree->collapseAll();
    ExpandFolders(unfiltered_expanded_);
  }
  // Set only after the branches, because the else test needs to know whether a filter was on
  // before.
  filtering_ = filter;
  const std::vector<QModelIndex> rows = shown ? ShownRows({*shown}) : std::vector<QModelIndex>();
  const QModelIndex current = rows.empty() ? QModelIndex() : rows.front();
  // Becomes invalid when the filter hides the entry that was current.
  Tree->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  restoring_ = false;
  ShowRecordCount();
  // An entry the filter hides is no longer on show.
  if (!current.isValid())
    ShowPreview(QModelIndex());
  else if (!filter)
    Tree->scrollTo(current);
}

std::vector<std::int64_t> TPackBrowser::SelectedRecords() const {
  std::vector<std::int64_t> records;
  if (!model_) return records;
  // Everything below a selected folder that the filter shows; the model's own walk, since
  // indexes of the filter for a whole big pack take seconds.
  for (const QModelIndex& row : Tree->selectionModel()->selectedRows()) {
    model_->VisitRecords(filter_model_->mapToSource(row), [&](const PackRecord& record) {
      // Zero-size records are skipped. The filter is tested again because walking a folder also
      // reaches entries the filter hides.
      if (record.data_size != 0 && filter_model_->Accepts(record.name))
        records.push_back(record.record);
    });
  }
  std::sort(records.begin(), records.end());
  // A folder and an entry inside it can both be selected and yield the same record twice, so {7,
  // 3, 7} becomes {3, 7}.
  records.erase(std::unique(records.begin(), records.end()), records.end());
  return records;
}

void TPackBrowser::UpdateExtractButton() {
  // Enabled only with a pack loaded, a selection and no run going on.
  ExtractSelected->setEnabled(!running_ && model_ && Tree->selectionModel()->hasSelection());
}

void TPackBrowser::ExtractSelectedClick() {
  if (running_ || !model_) return;
  // Boxes shown during the click open over the browser.
  const TDialogsOver over(dialogs_, this);
  const std::vector<std::int64_t> records = SelectedRecords();
  if (records.empty()) {
    dialogs_.ShowInformation("None of the selected entries holds data to extract.", kExtractTitle);
    return;
  }
  // MayRun, when set, is asked whether a run may start now; when unset, nothing stops the run.
  if (MayRun && !MayRun()) {
    dialogs_.ShowInformation("Another run is going on; extract when it has ended.", kExtractTitle);
    return;
  }
  // running_ is set before the folder chooser opens, so a close asked for meanwhile is deferred
  // and carried out by the cancel path below.
  running_ = true;
  UpdateExtractButton();
  emit RunningChanged(true);
  // The target is chosen before the extraction starts: it asks nothing on its way.
  const std::string start =
      session_->Inputs.TargetDir.empty() ? CurrentDirectory() : session_->Inputs.TargetDir;
  const std::optional<std::string> target = dialogs_.ChooseDirectory(start, kExtractIntoTitle);
  status_->ClearResults();
  if (!target) {
    // A cancelled chooser wrote nothing: the box says only that the run is over.
    dialogs_.ShowInformation(kOperationComplete, kExtractionTitle);
    running_ = false;
    UpdateExtractButton();
    emit RunningChanged(false);
    if (close_after_run_) close();
    return;
  }
  session_->Inputs.TargetDir = *target;
  status_->SetStopEnabled(true);
  // The work gets copies of the inputs, the pack path and the records, and its own JobSession over
  // the run's status and stop flag. Its outcome goes into run_outcome_, and FinishExtraction,
  // passed second, reports it.
  run_->Start(
      [this, inputs = session_->Inputs, pack = pack_path_, records](StatusSurface& status,
                                                                    const std::atomic<bool>& stop) {
        JobSession run(status, &stop);
        run.Inputs = inputs;
        try {
          ExtractChosenEntries(run, pack, records);
        } catch (const std::exception& error) {
          // A thrown error becomes the outcome's error and does not leave the work function.
          run.Outcome.Error = error.what();
        }
        run_outcome_ = std::move(run.Outcome);
      },
      [this] { FinishExtraction(); });
}

void TPackBrowser::FinishExtraction() {
  // The click that started the run has long returned: its boxes go over the browser again.
  const TDialogsOver over(dialogs_, this);
  // The outcome is moved into the browser's session, which the summary lines read.
  session_->Outcome = std::move(run_outcome_);
  const RunOutcome& outcome = session_->Outcome;
  status_->SetStopEnabled(false);
  if (!outcome.Error.empty()) {
    // On failure the status lines and bars are cleared, and the error goes into the results and a
    // box.
    status_->SetCurrentMessage("");
    status_->SetExtracted("", 0);
    status_->SetProgress(0);
    status_->SetTotal(0);
    status_->AddResult(outcome.Error);
    dialogs_.ShowError(outcome.Error, kExtractTitle);
  } else {
    status_->SetExtracted("", 0);
    const std::string chosen = std::to_string(outcome.PackEntriesChosen) + " of " +
                               std::to_string(outcome.PackEntriesSeen) + " entries chosen.";
    const std::string where = ExtractionSummaryLine(outcome, session_->Inputs.TargetDir);
    status_->AddResult(chosen);
    status_->AddResult(where);
    const std::string left_out =
        LeftOutLine(status_->LeftOutLines(), outcome.Tally.left_out, {}, false, false);
    // The box is flagged when entries were left out. When it returns true, the target folder is
    // opened.
    if (dialogs_.ShowRunCompletion(
            CompletionBoxText(outcome, left_out) + "\n" + chosen + "\n" + where, kExtractionTitle,
            !left_out.empty()))
      dialogs_.OpenFolder(session_->Inputs.TargetDir);
  }
  running_ = false;
  // The line of the pack's records comes back in place of the run's last message.
  ShowRecordCount();
  UpdateExtractButton();
  emit RunningChanged(false);
  // A close asked for during the run happens now.
  if (close_after_run_) close();
}

void TPackBrowser::ShowPreview(const QModelIndex& current) {
  // The previous entry's text, picture and controls are cleared first so none outlives it;
  // ShowText, ShowImage and eventFilter rely on these being empty.
  text_bytes_.clear();
  image_ = QPixmap();
  CodePage->setVisible(false);
  ActualSize->setVisible(false);
  Rgb565->setVisible(false);
  const PackRecord* record =
      model_ ? model_->RecordAt(filter_model_->mapToSource(current)) : nullptr;
  if (!record) {
    // "A folder" appears only for a valid row that has no record.
    PreviewInfo->setText(model_ && current.isValid() ? "A folder" : "");
    PreviewMessage->setText(read_error_.empty() ? QString("Choose an entry to see what it holds.")
                                                : FromBytes(read_error_));
    PreviewPages->setCurrentWidget(PreviewMessage);
    return;
  }
  const std::string size_text = std::to_string(record->data_size) + " bytes";
  const EntryPreview preview =
      PreviewEntry(pack_path_, *record, kPreviewCap,
                   Rgb565->isChecked() ? tga::Layout16::kR5G6B5 : tga::Layout16::kA1R5G5B5);
  const QString name = FromBytes(record->name);
  switch (preview.kind) {
    case EntryPreview::Kind::Image:
      PreviewInfo->setText(QString("%1: %2 x %3, %4 bits")
                               .arg(name)
                               .arg(preview.width)
                               .arg(preview.height)
                               .arg(preview.depth));
      image_ = QPixmap::fromImage(preview.image);
      {
        // Fitted at first when larger than the view, or so small that 1:1 hides it.
        const QSize view = ImageViewSize();
        const bool larger = preview.width > view.width() || preview.height > view.height();
        const bool tiny = preview.width <= kTinyPicture && preview.height <= kTinyPicture;
        const QSignalBlocker quiet(ActualSize);
        // Signals are blocked so that setting the check does not call ShowImage before the image
        // page is up; it is called once below. In a 400 x 300 view, 640 x 480 and 32 x 16 are
        // fitted, while 200 x 100 is shown at 1:1.
        ActualSize->setChecked(!larger && !tiny);
      }
      ActualSize->setVisible(true);
      // The 5-6-5 choice appears only for 16-bit pictures.
      Rgb565->setVisible(preview.depth == 16);
      PreviewPages->setCurrentWidget(ImageArea);
      ShowImage();
      return;
    case EntryPreview::Kind::Text:
      PreviewInfo->setText(name + ": " + FromBytes(size_text) + ", text");
      text_bytes_ = preview.bytes;
      CodePage->setVisible(true);
      // ShowText decodes with the chosen code page and switches to the text page.
      ShowText();
      return;
    case EntryPreview::Kind::Hex:
      PreviewInfo->setText(name + ": " + FromBytes(size_text) +
                           (record->data_size > preview.bytes.size()
                                ? QString(", the first %1 shown").arg(preview.bytes.size())
                                : QString()));
      PreviewHex->setPlainText(HexDump(preview.bytes));
      PreviewPages->setCurrentWidget(PreviewHex);
      return;
    case EntryPreview::Kind::Message:
      PreviewInfo->setText(name);
      PreviewMessage->setText(FromBytes(preview.message));
      PreviewPages->setCurrentWidget(PreviewMessage);
      return;
  }
}

void TPackBrowser::ShowText() {
  // Also runs on each code page change. A decoding failure replaces the text page with the error
  // message.
  if (text_bytes_.empty()) return;  // no text on show
  try {
    PreviewText->setPlainText(DecodeText(text_bytes_, ToBytes(CodePage->currentText())));
    PreviewPages->setCurrentWidget(PreviewText);
  } catch (const std::exception& error) {
    PreviewMessage->setText(FromBytes(error.what()));
    PreviewPages->setCurrentWidget(PreviewMessage);
  }
}

QSize TPackBrowser::ImageViewSize() const {
  // The page's own size: the scroll area's may be stale while another page was on show.
  const int frame = 2 * ImageArea->frameWidth();
  // The frame is counted on both sides: a 1-pixel frame on a 400 x 300 page leaves 398 x 298.
  return PreviewPages->size() - QSize(frame, frame);
}

void TPackBrowser::ShowImage() {
  if (image_.isNull()) {
    PreviewImage->setPixmap(QPixmap());
    return;
  }
  PreviewImage->setPixmap(ImageFitted() ? FittedPicture(image_, ImageViewSize()) : image_);
}

bool TPackBrowser::eventFilter(QObject* watched, QEvent* event) {
  // Only resizes of the pages trigger a re-fit, and only for a fitted picture; one at 1:1 keeps
  // its size.
  if (watched == PreviewPages && event->type() == QEvent::Resize && !image_.isNull() &&
      ImageFitted())
    ShowImage();
  // The event always continues on, whether or not the picture was redrawn.
  return QWidget::eventFilter(watched, event);
}

TPackBrowser::FileStamp TPackBrowser::StampOfPack() const {
  const QFileInfo file(FromBytes(pack_path_));
  // A missing pack gives an empty stamp, so deleting the file also counts as a change.
  if (!file.exists()) return {};
  return {file.size(), file.lastModified()};
}

void TPackBrowser::WatchPack() {
  const QString file = FromBytes(pack_path_);
  const QString folder = QFileInfo(file).absolutePath();
  // A file replaced by another (written beside, then renamed) is no longer watched.
  if (!watcher_->files().contains(file) && QFileInfo::exists(file)) watcher_->addPath(file);
  if (!watcher_->directories().contains(folder)) watcher_->addPath(folder);
}

void TPackBrowser::ReloadIfChanged() {
  if (pack_path_.empty()) return;
  // A run of the program may be writing the pack: look again once it is over.
  if (running_ || (MayRun && !MayRun())) {
    // Restarting the timer repeats the check every 300 ms until no run is going on.
    reload_timer_->start();
    return;
  }
  WatchPack();
  // WatchPack runs first so that a replaced file is watched again even when its stamp is
  // unchanged.
  if (StampOfPack() != read_stamp_) Reload();
}

void TPackBrowser::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The close is deferred: the run is asked to stop, and the end of the run closes the browser
    // because close_after_run_ is set.
    close_after_run_ = true;
    status_->RequestStop();
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace quorrin::app
