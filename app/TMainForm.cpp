#include "TMainForm.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

#include "CompletionBox.h"
#include "FormFont.h"
#include "JobListCaption.h"
#include "PackBrowser.h"
#include "QtFormDialogs.h"
#include "QtText.h"
#include "RunSummary.h"
#include "ToolBarImages.h"
#include "UndoRecordsDialog.h"
#include "Version.h"
#include "catalogue/Catalogue.h"
#include "common/CountText.h"
#include "common/Errors.h"
#include "common/FileStream.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "common/StringList.h"
#include "jobs/DirectoryScan.h"
#include "jobs/FileTypes.h"
#include "jobs/InsertionCheck.h"
#include "jobs/ProjectList.h"
#include "jobs/UndoKeep.h"
#include "jobs/UndoStore.h"
#include "patch/PatchApply.h"
#include "patch/PatchCreate.h"
#include "session/JobKinds.h"

namespace quorrin::app {

namespace {

constexpr int kClientWidth = 688;
constexpr int kClientHeight = 464;
constexpr int kToolBarHeight = 26;
constexpr int kLogListHeight = 189;
constexpr int kGroupHeight = 66;
constexpr const char* kGeometryKey = "window/geometry";
constexpr const char* kSplitterKey = "window/splitter";

// The status group's controls at the right and its bars follow the group's width.
class TStatusGroupLayout : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Resize) return false;
    auto* group = static_cast<QWidget*>(watched);
    const int width = group->width();
    for (QObject* child : group->children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (!widget) continue;
      if (qobject_cast<QProgressBar*>(widget)) {
        widget->resize(width - 17, widget->height());
      } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        // Save results and Stop keep their distance from the right edge.
        const int from_right = button->text() == "Stop" ? 76 : 182;
        button->move(width - from_right, button->y());
      }
    }
    return false;
  }
};

// The file-type position of a filter index counted from 1; nullopt outside the list.
std::optional<std::size_t> FileTypePosition(int filter_index) {
  if (filter_index < 1 || filter_index > static_cast<int>(kFileTypeCount)) return std::nullopt;
  return static_cast<std::size_t>(filter_index - 1);
}

// A button's tool tip names its key, as "Add files (Ctrl+O)".
constexpr const char* kUndoRecordsTitle = "Undo records";

void SetTip(QWidget* control, const QString& text, const QKeySequence& key) {
  control->setToolTip(text + " (" + key.toString(QKeySequence::NativeText) + ")");
}

constexpr const char* kDirFormTitle = "Directory to add";
constexpr const char* kMakePatchTitle = "Make patch";
constexpr const char* kApplyPatchTitle = "Apply patch";
// The open dialog's filter of "Apply patch…".
constexpr const char* kPatchFilter = "Translation patches (*.qpatch)|*.qpatch";

bool IsPatchName(const std::string& path) {
  const std::string name = FileNamePart(path);
  const std::string_view extension = kPatchExtension;
  return name.size() > extension.size() &&
         std::equal(extension.rbegin(), extension.rend(), name.rbegin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

// A folder as the user reads it: without the separator DirectoryPart leaves at its end.
std::string FolderOf(const std::string& path) {
  std::string dir = DirectoryPart(path);
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

// The tool bar's buttons in words, for whoever looks for them there; each names the key its
// button's tool tip gives, and is on while its button is.
void BuildMenuBar(TMainForm& form, QVBoxLayout& layout, const std::function<void()>& about) {
  auto* bar = new QMenuBar(&form);
  bar->setObjectName("MenuBar");
  layout.setMenuBar(bar);
  struct Item {
    const char* menu;  // a new menu starts where it changes
    const char* text;
    QAbstractButton* button;
  };
  const Item items[] = {
      {"&File", "Add files…", form.BAddLog},
      {"&File", "Process Directory…", form.ProcessDir},
      {"&File", "Save list…", form.BSaveList},
      {"&File", "Remove the selected entries", form.BRemLog},
      {"&File", "Clear all", form.BClearAll},
      {"&File", "Save results…", form.SaveLog},
      {"&File", "Exit", form.BExit},
      {"&Run", "Process", form.BProcess},
      {"&Run", "Stop", form.Stop},
      {"&Run", "Check", form.BCheck},
      {"&Run", "Grow packs", form.BGrow},
      {"&Run", "Undo last insertion", form.BUndo},
      {"&Run", "Undo records…", form.BUndoRecords},
      {"&Tools", "Browse pack…", form.BBrowse},
      {"&Tools", "Export for translation…", form.BExportPo},
      {"&Tools", "Import translations…", form.BImportPo},
      {"&Tools", "Make patch…", form.BMakePatch},
      {"&Tools", "Apply patch…", form.BApplyPatch},
  };
  QMenu* menu = nullptr;
  QString menu_title;
  for (const Item& item : items) {
    if (!menu || menu_title != item.menu) {
      menu_title = item.menu;
      menu = bar->addMenu(menu_title);
    }
    // The key after the tab is shown, not bound again: the window's shortcut has it.
    const QString tip = item.button->toolTip();
    const qsizetype open = tip.lastIndexOf(" (");
    QString text = item.text;
    if (open >= 0 && tip.endsWith(')')) text += "\t" + tip.mid(open + 2, tip.size() - open - 3);
    QAction* action = menu->addAction(text);
    action->setCheckable(item.button->isCheckable());
    QAbstractButton* button = item.button;
    QObject::connect(action, &QAction::triggered, button, &QAbstractButton::click);
    QObject::connect(menu, &QMenu::aboutToShow, action, [action, button] {
      action->setEnabled(button->isEnabled());
      action->setChecked(button->isChecked());
    });
  }
  menu->addAction(form.OpenTarget);  // the last menu, Tools
  QMenu* help = bar->addMenu("&Help");
  QObject::connect(help->addAction("About Quorrin Tool"), &QAction::triggered, &form, about);
}

}  // namespace

TMainForm::TMainForm(TFormDialogs* dialogs, JobDispatch dispatch, QWidget* parent)
    : QWidget(parent, Qt::Window),
      SelectLogFilter(kFileTypeFilter),
      own_dialogs_(dialogs ? nullptr : std::make_unique<QtFormDialogs>()),
      dialogs_(dialogs ? *dialogs : *own_dialogs_),
      dispatch_(std::move(dispatch)) {
  if (own_dialogs_) own_dialogs_->SetOwner(this);
  setObjectName("MainForm");
  setWindowTitle("Quorrin Tool");
  setFont(FormFont());
  resize(kClientWidth, kClientHeight);

  BuildToolBar();
  ToolBar1->setFixedHeight(kToolBarHeight);

  LogList = new TJobListView(this);
  LogList->setGeometry(0, kToolBarHeight, kClientWidth, kLogListHeight);

  const int results_top = kToolBarHeight + kLogListHeight;
  Results = new QPlainTextEdit(this);
  Results->setGeometry(0, results_top, kClientWidth, kClientHeight - kGroupHeight - results_top);
  Results->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The pane is the program's account of the run: it can be selected and copied, not edited.
  Results->setReadOnly(true);
  Results->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Tab leaves the pane, so that the keyboard reaches every control.
  Results->setTabChangesFocus(true);

  BuildStatusGroup();
  GroupBox1->setFixedHeight(kGroupHeight);
  GroupBox1->installEventFilter(new TStatusGroupLayout(GroupBox1));

  // The job list and the results share the height between the tool bar and the status group.
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setObjectName("ListAndResults");
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(LogList);
  splitter->addWidget(Results);
  splitter->setSizes(
      {kLogListHeight, kClientHeight - kGroupHeight - kToolBarHeight - kLogListHeight});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ToolBar1);
  layout->addWidget(splitter, 1);
  layout->addWidget(GroupBox1);

  status_ = std::make_unique<QtStatusSurface>(
      StatusControls{CurrentMessage, Progress, Total, Results, Extracted, Stop, SaveLog});
  session_ = std::make_unique<JobSession>(*status_, &status_->StopFlag());
  run_ = std::make_unique<TRunThread>(*status_, this);
  job_list_model_ = new TJobListModel(session_->Inputs.JobList, this);
  LogList->setModel(job_list_model_);
  for (auto changed : {&TJobListModel::rowsInserted, &TJobListModel::rowsRemoved})
    connect(job_list_model_, changed, this, &TMainForm::UpdateListCaption);
  connect(job_list_model_, &TJobListModel::modelReset, this, &TMainForm::UpdateListCaption);

  connect(LogList, &TJobListView::FilesDropped, this, &TMainForm::OpenFiles);
  connect(LogList, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (session_->Inputs.JobKind == jkDataPack && index.isValid())
      OpenBrowser(session_->Inputs.JobList.at(static_cast<std::size_t>(index.row())));
  });
  connect(LogList, &TJobListView::DeletePressed, this, [this] {
    if (BRemLog->isEnabled()) BRemLogClick();
  });

  DirForm = new TDirForm(dialogs_, this);
  DirForm->SelectLogFilter = SelectLogFilter;

  OpenTarget = new QAction("Open target folder", this);
  OpenTarget->setEnabled(false);
  connect(OpenTarget, &QAction::triggered, this, &TMainForm::OpenTargetFolder);
  Results->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Results, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    std::unique_ptr<QMenu> menu(Results->createStandardContextMenu());
    menu->addSeparator();
    menu->addAction(OpenTarget);
    menu->exec(Results->mapToGlobal(at));
  });
  // Whatever the pane holds can be saved; during a run only once the run has ended.
  connect(Results, &QPlainTextEdit::textChanged, this, [this] {
    if (!running_) UpdateSaveResults();
  });
  BuildShortcuts();
  BuildMenuBar(*this, *layout, [this] {
    dialogs_.ShowInformation(
        std::string("Quorrin Tool ") + kVersion +
            "\n\nTakes the texts and files of a game's data packs, scripts and text splits out "
            "for translation, and puts the translated ones back. The README tells how (installed "
            "from the Debian package: /usr/share/doc/quorrin/README.md), and quorrin-cli "
            "--help lists the command line.",
        "About Quorrin Tool");
  });
  ShowUndoSize();

  // The size and place the window had when it was last closed; the first time, centred.
  QSettings settings;
  if (!restoreGeometry(settings.value(kGeometryKey).toByteArray())) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
  }
  splitter->restoreState(settings.value(kSplitterKey).toByteArray());
}

TMainForm::~TMainForm() {
  // The pane outlives the members its signal reaches, as children go after them.
  disconnect(Results, nullptr, this, nullptr);
}

void TMainForm::BuildToolBar() {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setGeometry(0, 0, kClientWidth, kToolBarHeight);
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setIconSize(QSize(16, 16));
  ToolBar1->setContentsMargins(0, 0, 0, 0);
  ToolBar1->setStyleSheet(
      "QToolBar { border: 1px solid palette(mid); padding: 0px; spacing: 0px; }"
      // A toggle that is on (Grow packs) looks pressed in, plainly.
      "QToolButton:checked { background: palette(highlight); border: 1px solid palette(shadow); "
      "border-radius: 2px; }");

  const QList<QPixmap> enabled = EnabledImages();
  const QList<QPixmap> disabled = DisabledImages();
  auto add_button = [&](const char* name, int image, bool on, auto handler) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    QIcon icon(enabled[image]);
    if (image < disabled.size()) icon.addPixmap(disabled[image], QIcon::Disabled);
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setFixedSize(23, 22);
    button->setEnabled(on);
    ToolBar1->addWidget(button);
    connect(button, &QToolButton::clicked, this, handler);
    return button;
  };
  BAddLog = add_button("BAddLog", kImageOpenFolder, true, &TMainForm::BAddLogClick);
  ProcessDir = add_button("ProcessDir", kImageClosedFolder, true, &TMainForm::ProcessDirClick);
  BSaveList = add_button("BSaveList", kImageDisk, false, &TMainForm::BSaveListClick);
  BRemLog = add_button("BRemLog", kImageRecycleBin, false, &TMainForm::BRemLogClick);
  BClearAll = add_button("BClearAll", kImageRecycleBinAll, false, &TMainForm::BClearAllClick);
  BProcess = add_button("BProcess", kImageRun, false, &TMainForm::BProcessClick);
  BUndo = add_button("BUndo", kImageUndoArrow, true, &TMainForm::BUndoClick);
  BUndoRecords = new QToolButton(ToolBar1);
  BUndoRecords->setObjectName("BUndoRecords");
  BUndoRecords->setAutoRaise(true);
  BUndoRecords->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // As wide as its widest text, so that the buttons after it never move when its size changes.
  int undo_width = 0;
  for (const char* text : {"Undo records…", "Undo: 10239 bytes", "Undo: 1023.9 MiB"}) {
    BUndoRecords->setText(QString::fromUtf8(text));
    undo_width = std::max(undo_width, BUndoRecords->sizeHint().width());
  }
  BUndoRecords->setFixedSize(undo_width, 22);
  ToolBar1->addWidget(BUndoRecords);
  connect(BUndoRecords, &QToolButton::clicked, this, &TMainForm::BUndoRecordsClick);
  BCheck = add_button("BCheck", kImageCheckMark, true, &TMainForm::BCheckClick);
  BGrow = add_button("BGrow", kImageGrowBar, true, &TMainForm::BGrowToggled);
  BGrow->setCheckable(true);
  BExportPo = add_button("BExportPo", kImageSheetOut, true, &TMainForm::BExportPoClick);
  BImportPo = add_button("BImportPo", kImageSheetIn, true, &TMainForm::BImportPoClick);
  BBrowse = add_button("BBrowse", kImageMagnifier, true, &TMainForm::BBrowseClick);
  BMakePatch = add_button("BMakePatch", kImagePatchMake, true, &TMainForm::BMakePatchClick);
  BApplyPatch = add_button("BApplyPatch", kImagePatchApply, true, &TMainForm::BApplyPatchClick);
  // Last and apart, where a slip of the mouse does not find it.
  ToolBar1->addSeparator();
  BExit = add_button("BExit", kImageExit, true, &TMainForm::BExitClick);
}

void TMainForm::BuildShortcuts() {
  struct ButtonKey {
    QToolButton* button;
    const char* text;
    QKeySequence key;
  };
  // Keys that a text field uses for its own editing are avoided, so that a key does the same
  // wherever the focus is: undoing an insertion is Ctrl+Alt+Z, since Ctrl+Z and Ctrl+Shift+Z
  // undo and redo typing in the results pane.
  const ButtonKey keys[] = {
      {BAddLog, "Add files", QKeySequence::Open},
      {ProcessDir, "Process Directory", QKeySequence(Qt::CTRL | Qt::Key_D)},
      {BSaveList, "Save list", QKeySequence::Save},
      {BClearAll, "Clear all", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)},
      {BProcess, "Process", QKeySequence(Qt::Key_F5)},
      {BExit, "Exit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {BUndo, "Undo last insertion", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z)},
      {BCheck, "Check what putting the files back would do, without writing",
       QKeySequence(Qt::Key_F6)},
      {BGrow, "Grow packs: an edited file larger than its entry goes to the end of the pack",
       QKeySequence(Qt::CTRL | Qt::Key_G)},
      {BExportPo, "Export for translation…: the logs' texts to a PO catalogue",
       QKeySequence(Qt::CTRL | Qt::Key_E)},
      {BImportPo, "Import translations…: a translated PO catalogue into the logs' texts",
       QKeySequence(Qt::CTRL | Qt::Key_I)},
      {BBrowse, "Browse pack…: see inside a data pack and extract only what you choose",
       QKeySequence(Qt::CTRL | Qt::Key_B)},
      {BMakePatch, "Make patch…: what the logs' insertion runs changed, as a patch for players",
       QKeySequence(Qt::CTRL | Qt::Key_M)},
      {BApplyPatch, "Apply patch…: a translation patch to a copy of the game",
       QKeySequence(Qt::CTRL | Qt::Key_P)},
  };
  for (const ButtonKey& k : keys) {
    SetTip(k.button, k.text, k.key);
    // Through the button, so that a key does nothing while its button is disabled.
    auto* shortcut = new QShortcut(k.key, this);
    connect(shortcut, &QShortcut::activated, k.button, &QAbstractButton::click);
  }
  // Delete belongs to the job list alone: in a text field it deletes text.
  SetTip(BRemLog, "Remove the selected entries", QKeySequence(QKeySequence::Delete));
  SetTip(SaveLog, "Save results", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this),
          &QShortcut::activated, SaveLog, &QAbstractButton::click);
  // Escape stops a run; Stop is enabled only while one runs.
  SetTip(Stop, "Stop after the current item", QKeySequence(Qt::Key_Escape));
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] {
    if (Stop->isEnabled()) StopClick();
  });
  OpenTarget->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  addAction(OpenTarget);
}

void TMainForm::BuildStatusGroup() {
  GroupBox1 = new QGroupBox(" Process ", this);
  GroupBox1->setGeometry(0, kClientHeight - kGroupHeight, kClientWidth, kGroupHeight);
  // The caption sits on the frame's top line, so the controls placed near the top stay
  // inside the frame.
  GroupBox1->setStyleSheet(
      "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
      "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
      " left: 7px; padding: 0px; background: palette(window); }");

  const int label_height = fontMetrics().height();
  CurrentMessage = new QLabel(GroupBox1);
  CurrentMessage->setGeometry(12, 16, 318, label_height);
  // Empty until a run has something to count.
  Extracted = new QLabel(GroupBox1);
  Extracted->setGeometry(334, 14, 168, label_height);

  SaveLog = new QPushButton("Save results", GroupBox1);
  SaveLog->setGeometry(506, 10, 105, 19);
  SaveLog->setEnabled(false);
  Stop = new QPushButton("Stop", GroupBox1);
  Stop->setGeometry(612, 10, 71, 19);
  Stop->setEnabled(false);
  for (QPushButton* button : {SaveLog, Stop}) button->setAutoDefault(false);

  Progress = new QProgressBar(GroupBox1);
  Progress->setGeometry(12, 32, 671, 13);
  Total = new QProgressBar(GroupBox1);
  Total->setGeometry(12, 48, 671, 13);
  for (QProgressBar* bar : {Progress, Total}) {
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
  }

  connect(SaveLog, &QPushButton::clicked, this, &TMainForm::SaveLogClick);
  connect(Stop, &QPushButton::clicked, this, &TMainForm::StopClick);
}

template <typename Step>
bool TMainForm::ShowingErrors(const char* title, Step step) {
  // The handlers do not catch file errors; the window shows them and stays open.
  try {
    step();
    return true;
  } catch (const std::exception& error) {
    dialogs_.ShowError(error.what(), title);
  }
  return false;
}

template <typename Step>
void TMainForm::ReportingErrors(const char* title, Step step) {
  // Undo, export and import change files: their errors stay in the results beside the box.
  try {
    step();
  } catch (const std::exception& error) {
    ShowRunError(error.what(), title);
  }
}

void TMainForm::SetEditButtons(bool enabled) {
  for (QToolButton* button : {BRemLog, BProcess, BSaveList}) button->setEnabled(enabled);
}

void TMainForm::EnableListButtonsIfItems() {
  if (session_->Inputs.JobList.empty()) return;
  BClearAll->setEnabled(true);
  SetEditButtons(true);
}

bool TMainForm::AddSelection(const SelectedFiles& selected) {
  const auto position = FileTypePosition(selected.filter_index);
  if (!position || selected.files.empty()) return true;
  JobSession& session = *session_;
  const TJobKind kind = kFileTypes[*position].kind;
  // A scanned list is relative to its folder, so added files start a new list; and a list
  // holds files of one kind. Either way the list goes only when the user says so.
  const bool scanned = session.Inputs.ListFromScan && !session.Inputs.JobList.empty();
  if (kind != session.Inputs.JobKind || scanned) {
    if (!MayReplaceList(kind, selected)) return true;
    job_list_model_->Clear();
  }
  session.Inputs.ListFromScan = false;
  session.Inputs.JobKind = kind;
  return ShowingErrors("Add files", [&] {
    if (kind == jkProjectList) {
      job_list_model_->Assign(LoadProjectList(selected.files.front()));
    } else {
      for (const std::string& file : selected.files) job_list_model_->Append(file);
    }
  });
}

bool TMainForm::MayReplaceList(TJobKind kind, const SelectedFiles& selected) {
  const JobSession& session = *session_;
  if (session.Inputs.JobList.empty()) return true;
  const std::string replacement = kind == jkProjectList
                                      ? "the logs of " + FileNamePart(selected.files.front())
                                      : JobListCaption(kind, selected.files.size());
  const std::string held = JobListCaption(session.Inputs.JobKind, session.Inputs.JobList.size());
  return dialogs_.Confirm(
      (session.Inputs.ListFromScan
           ? "The job list holds the " + held + " that Process Directory found below " +
                 session.Inputs.ScanRoot + "; added files start a new list. Replace "
           : "The job list holds " + held + "; a list holds files of one kind. Replace ") +
          (session.Inputs.JobList.size() == 1 ? "it" : "them") + " with " + replacement + "?",
      "Add files");
}

void TMainForm::UpdateListCaption() {
  if (running_) return;
  status_->SetCurrentMessage(
      JobListCaption(session_->Inputs.JobKind, session_->Inputs.JobList.size()));
}

void TMainForm::BAddLogClick() {
  if (running_) return;
  SetEditButtons(false);
  if (auto selected = dialogs_.SelectLog("Add files", SelectLogFilter, SelectLogFilterIndex)) {
    SelectLogFilterIndex = selected->filter_index;
    const auto position = FileTypePosition(selected->filter_index);
    const bool all_match =
        position &&
        std::all_of(selected->files.begin(), selected->files.end(), [&](const std::string& file) {
          return KindOfFileName(file) == kFileTypes[*position].kind;
        });
    if (!all_match) {
      // The filter names no kind of these files: each is taken as the kind its name says, as
      // the command line does, and one the program does not read is named and left out.
      QStringList known;
      std::string unknown;
      for (const std::string& file : selected->files) {
        if (KindOfFileName(file))
          known.append(FromBytes(file));
        else
          unknown += "\n" + file;
      }
      if (!known.isEmpty()) AddDroppedFiles(known);
      if (!unknown.empty())
        dialogs_.ShowInformation(
            "Not added, as their names say no kind of file the program "
            "reads:" +
                unknown,
            "Add files");
    } else if (!AddSelection(*selected)) {
      return;
    }
    FilterFollowsList();
  }
  EnableListButtonsIfItems();
}

void TMainForm::FilterFollowsList() {
  for (std::size_t i = 0; i < kFileTypeCount && !session_->Inputs.JobList.empty(); ++i) {
    if (kFileTypes[i].kind != session_->Inputs.JobKind) continue;
    SelectLogFilterIndex = static_cast<int>(i) + 1;
    break;
  }
}

void TMainForm::AddDroppedFiles(const QStringList& paths) {
  if (running_) return;
  std::optional<std::size_t> type;
  SelectedFiles selected;
  for (const QString& path : paths) {
    const std::string file = ToBytes(path);
    const auto file_type = FileTypeOfName(FileNamePart(file));
    if (!file_type) continue;
    if (!type) type = file_type;
    // One kind per list: files of another type than the first known one are left out.
    if (*file_type == *type) selected.files.push_back(file);
  }
  if (!type) return;
  selected.filter_index = static_cast<int>(*type) + 1;
  SetEditButtons(false);
  if (!AddSelection(selected)) return;
  EnableListButtonsIfItems();
}

void TMainForm::BRemLogClick() {
  if (running_) return;
  job_list_model_->RemoveRows(LogList->SelectedRows());
  QItemSelectionModel* selection = LogList->selectionModel();
  const int count = job_list_model_->rowCount();
  if (count > 0) {
    selection->setCurrentIndex(job_list_model_->index(count - 1), QItemSelectionModel::NoUpdate);
  } else {
    BClearAll->setEnabled(false);
    SetEditButtons(false);
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
}

void TMainForm::BClearAllClick() {
  if (running_) return;
  const std::size_t count = session_->Inputs.JobList.size();
  if (count > kClearWithoutAsking &&
      !dialogs_.Confirm(
          "Remove all " + JobListCaption(session_->Inputs.JobKind, count) + " from the job list?",
          "Clear all"))
    return;
  job_list_model_->Clear();
  BClearAll->setEnabled(false);
  SetEditButtons(false);
}

void TMainForm::BSaveListClick() {
  if (auto path = dialogs_.SaveLST())
    ShowingErrors("Save list", [&] { SaveStringList(*path, session_->Inputs.JobList); });
}

void TMainForm::SaveLogClick() {
  const auto path = dialogs_.SaveRes();
  if (!path) return;
  StringList lines;
  for (const QString& line : ResultLines(*Results)) lines.push_back(ToBytes(line));
  if (!ShowingErrors("Save results", [&] { SaveStringList(*path, lines); })) return;
  dialogs_.ShowInformation(FileNamePart(*path), "Operation status");
}

void TMainForm::UpdateSaveResults() {
  status_->SetSaveLogEnabled(status_->ResultCount() > 0);
}

void TMainForm::StopClick() {
  status_->RequestStop();
}

void TMainForm::BExitClick() {
  close();
}

void TMainForm::BUndoClick() {
  if (running_) return;
  std::string target = patched_game_.empty() ? session_->Inputs.TargetDir : patched_game_;
  if (target.empty()) {
    const auto chosen = dialogs_.ChooseDirectory(
        CurrentDirectory(), "Folder of the working tree: its last insertion run is undone");
    if (!chosen) return;
    target = *chosen;
  }
  std::vector<UndoRecordInfo> records;
  try {
    records = DescribeUndoRecords(target);
  } catch (const std::exception&) {
    // The undo itself tells why the folder cannot be read.
  }
  if (records.empty() && std::filesystem::is_directory(target)) {
    dialogs_.ShowInformation("Nothing to undo in " + target + ".", kUndoTitle);
    return;
  }
  // The question names the run by its time and the game files it changed, which lie elsewhere
  // than the working tree that keeps its record.
  std::string question = "Undo the last insertion run into " + target + "?";
  if (!records.empty()) {
    const UndoRecordInfo& last = records.front();
    const std::string when =
        ToBytes(QDateTime::fromSecsSinceEpoch(last.when).toString("yyyy-MM-dd HH:mm"));
    const bool one = last.game_files.size() == 1;
    question = (last.runs > 1 ? "Undo the last " + std::to_string(last.runs) +
                                    " insertion runs, until " + when + "? They"
                              : "Undo the insertion run of " + when + "? It") +
               " changed " + GameFilesText(last.game_files) + "; undo puts back what " +
               (one ? "it" : "they") + " held before. The record is kept in " + target + ".";
  }
  if (!dialogs_.Confirm(question, "Undo last insertion")) return;
  running_ = true;
  // On the run's thread: undo writes back and syncs every byte the run replaced.
  run_->Start(
      [this, target](StatusSurface& status, const std::atomic<bool>&) {
        patch_done_.clear();
        patch_error_.clear();
        try {
          const std::optional<RollBackReport> report = UndoLastInsertion(target);
          if (!report) {
            patch_done_ = "Nothing to undo in " + target + ".";
            return;
          }
          for (const std::string& warning : report->warnings) status.AddResult(warning);
          patch_done_ = UndoneLine(target, *report);
          status.AddResult(patch_done_);
        } catch (const std::exception& error) {
          patch_error_ = error.what();
        }
      },
      [this, target] {
        ShowUndoSize(target);  // before the box, which waits for the user
        if (!patch_error_.empty())
          ShowRunError(patch_error_, kUndoTitle);
        else
          dialogs_.ShowInformation(patch_done_, kUndoTitle);
        EndPatchWork();
      });
}

void TMainForm::BUndoRecordsClick() {
  if (running_) return;
  std::string target =
      session_->Inputs.TargetDir.empty() ? undo_target_ : session_->Inputs.TargetDir;
  if (target.empty()) {
    const auto chosen = dialogs_.ChooseDirectory(
        CurrentDirectory(), "Folder of the working tree whose undo records to list");
    if (!chosen) return;
    target = *chosen;
  }
  ReportingErrors(kUndoRecordsTitle, [&] {
    const std::vector<UndoRecordInfo> records = DescribeUndoRecords(target);
    if (records.empty()) {
      dialogs_.ShowInformation("No undo record in " + target + ".", kUndoRecordsTitle);
      return;
    }
    const std::optional<std::size_t> keep = dialogs_.ChooseUndoRecordsToKeep(target, records);
    if (!keep) return;
    KeepReport report = KeepUndoRecords(target, *keep, false);
    if (!report.refused.empty()) {
      std::string question;
      for (const std::string& line : report.refused) question += line + "\n";
      if (!dialogs_.Confirm(question + "Delete them all the same?", kUndoRecordsTitle)) return;
      report = KeepUndoRecords(target, *keep, true);
    }
    std::string text;
    for (const std::string& line : report.lines) {
      status_->AddResult(line);
      text += line + "\n";
    }
    const std::string sizes = "Undo records: " + UndoSizeText(report.bytes_after) + ", were " +
                              UndoSizeText(report.bytes_before) + "; no game file was changed.";
    status_->AddResult(sizes);
    ShowUndoSize(target);
    dialogs_.ShowInformation(text + sizes, kUndoRecordsTitle);
  });
  ShowUndoSize(target);
}

void TMainForm::ShowUndoSize(const std::string& target) {
  if (!target.empty()) undo_target_ = target;
  if (!session_->Inputs.TargetDir.empty() && target.empty())
    undo_target_ = session_->Inputs.TargetDir;
  std::string text = "Undo records…";
  if (!undo_target_.empty()) {
    try {
      const std::int64_t bytes = UndoRecordsSize(undo_target_);
      text = bytes > 0 ? "Undo: " + UndoSizeText(bytes) : std::string("Undo: none");
    } catch (const std::exception&) {
      // A folder that cannot be read shows no size; the dialog tells why.
    }
  }
  BUndoRecords->setText(FromBytes(text));
  // Undo is off while the folder it would undo in holds no record, and says why.
  const std::string undo_in = patched_game_.empty() ? session_->Inputs.TargetDir : patched_game_;
  bool nothing = false;
  try {
    nothing = !undo_in.empty() && std::filesystem::is_directory(undo_in) &&
              DescribeUndoRecords(undo_in).empty();
  } catch (const std::exception&) {
    // Left on: the undo tells why the folder cannot be read.
  }
  BUndo->setEnabled(!nothing);
  const QString undo_tip =
      "Undo last insertion (" +
      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z).toString(QKeySequence::NativeText) + ")";
  BUndo->setToolTip(nothing
                        ? undo_tip + "\n" +
                              FromBytes("Nothing to undo: " + undo_in + " holds no undo record.")
                        : undo_tip);
  BUndoRecords->setToolTip(FromBytes(
      (undo_target_.empty() ? std::string("Undo records") : "Undo records of " + undo_target_) +
      ": list them, and forget old ones without losing the way back to the untouched game"));
}

bool TMainForm::HoldsLogs(const std::string& purpose, const std::string& title) {
  const JobSession& session = *session_;
  if (!session.Inputs.JobList.empty() && IsInsertionKind(session.Inputs.JobKind)) return true;
  dialogs_.ShowInformation("Add result logs or a project list to " + purpose + ".", title);
  return false;
}

void TMainForm::BCheckClick() {
  if (running_) return;
  JobSession& session = *session_;
  if (!HoldsLogs("check them", kCheckTitle) || !InputsReadable("Nothing was checked.", kCheckTitle))
    return;
  status_->ClearResults();
  running_ = true;
  // On the run's thread too: a check reads as much as the run would.
  run_->Start(
      [this, inputs = session.Inputs](StatusSurface& status, const std::atomic<bool>& stop) {
        JobSession check(status, &stop);
        check.Inputs = inputs;
        try {
          check.Outcome.Summary = CheckInsertion(check);
        } catch (const std::exception& error) {
          check.Outcome.Error = error.what();
        }
        run_outcome_ = std::move(check.Outcome);
      },
      [this] {
        const RunOutcome outcome = std::move(run_outcome_);
        // The caption and the bars of the check's last file give way to the list's, before the
        // box that waits for the user.
        status_->SetProgress(0);
        status_->SetTotal(0);
        status_->SetCurrentMessage(
            JobListCaption(session_->Inputs.JobKind, session_->Inputs.JobList.size()));
        if (!outcome.Error.empty()) {
          ShowRunError(outcome.Error, kCheckTitle);
        } else {
          const std::string left_out =
              LeftOutLine(status_->LeftOutLines(), outcome.Tally.left_out, session_->Inputs.JobList,
                          session_->Inputs.GrowPacks, true);
          if (left_out.empty())
            dialogs_.ShowInformation(outcome.Summary, kCheckTitle);
          else
            dialogs_.ShowWarning(left_out + "\n" + outcome.Summary, kCheckTitle);
        }
        running_ = false;
        UpdateSaveResults();
        UpdateListCaption();
        if (close_after_run_) close();
      });
}

std::optional<CatalogueChoice> TMainForm::ChooseCatalogue(bool for_export) {
  // The last catalogue belongs to the logs it was chosen for: another project's logs start
  // beside their own first log, so that one project's catalogue is not offered for another.
  const std::string& first_log = session_->Inputs.JobList.front();
  if (last_catalogue_.path.empty() || catalogue_logs_ != first_log) {
    last_catalogue_.path = DirectoryPart(first_log) + "texts.po";
    catalogue_logs_ = first_log;
  }
  std::optional<CatalogueChoice> chosen = dialogs_.ChooseCatalogue(for_export, last_catalogue_);
  if (!chosen) return chosen;
  last_catalogue_ = *chosen;
  // A catalogue may hold translations not yet imported: it is replaced only when the user says.
  std::error_code error;
  if (for_export && std::filesystem::exists(NativePath(chosen->path), error) &&
      !dialogs_.Confirm(chosen->path +
                            " already exists. Replace it with a new catalogue of the logs' "
                            "texts? Translations in it that were not imported are lost.",
                        kExportTitle))
    return std::nullopt;
  return chosen;
}

void TMainForm::BExportPoClick() {
  if (running_ || !HoldsLogs("export their texts", kExportTitle)) return;
  const std::optional<CatalogueChoice> chosen = ChooseCatalogue(true);
  if (!chosen) return;
  ReportingErrors(kExportTitle, [&] {
    const ExportSummary summary =
        ExportCatalogue(session_->Inputs.JobList, chosen->path, chosen->encoding);
    if (const auto note = WithoutSourcesLine(summary)) status_->AddResult(*note);
    const std::string done = "Exported " + Counted(summary.messages, "text", "texts") + " (" +
                             std::to_string(summary.translated) + " translated) to " +
                             summary.catalogue_path + ".";
    status_->AddResult(done);
    // An empty catalogue says why in its box too: the logs were of packs.
    if (const auto empty = NoTextsLine(summary)) {
      status_->AddResult(*empty);
      dialogs_.ShowWarning(done + "\n" + *empty, kExportTitle);
    } else {
      dialogs_.ShowInformation(done, kExportTitle);
    }
  });
}

void TMainForm::BImportPoClick() {
  if (running_ || !HoldsLogs("import translations into their texts", kImportTitle)) return;
  const std::optional<CatalogueChoice> chosen = ChooseCatalogue(false);
  if (!chosen) return;
  ReportingErrors(kImportTitle, [&] {
    const ImportSummary summary =
        ImportCatalogue(session_->Inputs.JobList, chosen->path, chosen->encoding);
    if (const auto passed_over = PassedOverLine(summary)) status_->AddResult(*passed_over);
    const std::string done = "Imported " + Counted(summary.applied, "translation", "translations") +
                             " into " + Counted(summary.files_written, "file", "files") + " (" +
                             std::to_string(summary.untranslated) + " untranslated and " +
                             std::to_string(summary.fuzzy) +
                             " fuzzy passed over). Process the logs to put them "
                             "into the game.";
    status_->AddResult(done);
    dialogs_.ShowInformation(done, kImportTitle);
  });
}

void TMainForm::BMakePatchClick() {
  if (running_ || !HoldsLogs("make a patch of what their insertion runs changed", kMakePatchTitle))
    return;
  PatchMaking proposed;
  proposed.out = last_patch_out_.empty() ? DirectoryPart(session_->Inputs.JobList.front()) +
                                               "translation" + std::string(kPatchExtension)
                                         : last_patch_out_;
  const std::optional<PatchMaking> chosen = dialogs_.ChoosePatchToMake(proposed);
  if (!chosen) return;
  last_patch_out_ = chosen->out;
  PatchCreateOptions options;
  options.logs = session_->Inputs.JobList;
  options.out = chosen->out;
  options.title = chosen->title;
  options.notes = chosen->notes;
  options.game_dir = chosen->game_dir;
  status_->SetCurrentMessage("Making " + chosen->out);
  running_ = true;
  // On the run's thread: making a patch reads and hashes every changed game file.
  run_->Start(
      [this, options](StatusSurface&, const std::atomic<bool>&) {
        patch_done_.clear();
        patch_error_.clear();
        try {
          const PatchCreateReport report = CreatePatch(options);
          std::int64_t changed = 0;
          for (const PatchFileEntry& file : report.manifest.files) changed += file.BytesWritten();
          const std::size_t files = report.manifest.files.size();
          patch_done_ = "Wrote " + options.out + ": " + Counted(files, "game file", "game files") +
                        " of " + report.game_dir + ", " + std::to_string(changed) +
                        " bytes changed, " + std::to_string(report.patch_size) +
                        " bytes in the patch.";
        } catch (const std::exception& error) {
          patch_error_ = error.what();
        }
      },
      [this] {
        status_->SetCurrentMessage("");
        if (!patch_error_.empty()) {
          ShowRunError(patch_error_, kMakePatchTitle);
        } else {
          status_->AddResult(patch_done_);
          dialogs_.ShowInformation(patch_done_, kMakePatchTitle);
        }
        EndPatchWork();
      });
}

void TMainForm::BApplyPatchClick() {
  if (running_) return;
  const std::optional<SelectedFiles> selected =
      dialogs_.SelectLog(kApplyPatchTitle, kPatchFilter, 1);
  if (selected && !selected->files.empty()) ApplyPatchFile(selected->files.front());
}

void TMainForm::ApplyPatchFile(const std::string& patch_path) {
  if (running_) {
    pending_patches_.push_back(patch_path);
    return;
  }
  // The patch is checked whole before its info is shown: a damaged one gets no further.
  std::optional<CheckedPatch> patch;
  if (!ShowingErrors(kApplyPatchTitle, [&] { patch = ReadPatch(patch_path); })) return;
  const std::string start = patched_game_.empty() ? FolderOf(patch_path) : patched_game_;
  const std::optional<std::string> game =
      dialogs_.ChoosePatchGame(patch_path, PatchInfoText(*patch), start);
  if (!game || game->empty()) return;
  status_->ClearResults();
  running_ = true;
  const int steps = static_cast<int>(2 * patch->manifest.files.size());
  status_->SetTotalMax(steps > 0 ? steps : 1);
  // On the run's thread: the check before the first write hashes every file of the game.
  run_->Start(
      [this, patch_path, game = *game](StatusSurface& status, const std::atomic<bool>&) {
        patch_done_.clear();
        patch_error_.clear();
        try {
          int step = 0;
          const PatchApplyReport report =
              ApplyPatch(patch_path, game, [&](const std::string& file) {
                status.SetCurrentMessage(file);
                status.SetTotal(++step);
              });
          if (report.already_applied) {
            patch_done_ = "The game in " + game + " already holds this patch; nothing was changed.";
            return;
          }
          if (report.files_already > 0)
            status.AddResult(std::to_string(report.files_already) +
                             " of the patch's files already held their patched form.");
          patch_done_ = "Patch applied to " + game + ": " +
                        Counted(report.files_changed, "game file", "game files") + " changed, " +
                        std::to_string(report.bytes_written) +
                        " bytes written, every file checked by its SHA-256. \"Undo last "
                        "insertion\" takes it off again.";
        } catch (const std::exception& error) {
          patch_error_ = error.what();
        }
      },
      [this, game = *game, steps] {
        if (!patch_error_.empty()) {
          ShowRunError(patch_error_, kApplyPatchTitle);
        } else {
          if (patch_done_.rfind("Patch applied", 0) == 0) patched_game_ = game;
          status_->AddResult(patch_done_);
          status_->SetTotal(steps);
          dialogs_.ShowInformation(patch_done_, kApplyPatchTitle);
        }
        status_->SetCurrentMessage("");
        status_->SetTotal(0);
        ShowUndoSize(game);
        EndPatchWork();
      });
}

void TMainForm::EndPatchWork() {
  running_ = false;
  UpdateSaveResults();
  UpdateListCaption();
  if (close_after_run_) {
    close();
    return;
  }
  if (!pending_patches_.empty()) {
    const std::string next = pending_patches_.front();
    pending_patches_.pop_front();
    ApplyPatchFile(next);
  }
}

void TMainForm::OpenFiles(const QStringList& paths) {
  QStringList others;
  std::vector<std::string> patches;
  for (const QString& path : paths) {
    const std::string file = ToBytes(path);
    if (IsPatchName(file))
      patches.push_back(file);
    else
      others.append(path);
  }
  if (!others.isEmpty()) AddDroppedFiles(others);
  for (const std::string& patch : patches) ApplyPatchFile(patch);
}

void TMainForm::BGrowToggled(bool on) {
  session_->Inputs.GrowPacks = on;
}

void TMainForm::BProcessClick() {
  if (running_) return;
  patched_game_.clear();
  JobSession& session = *session_;
  if (session.Inputs.JobList.empty() || !InputsReadable("Nothing was processed.", RunTitle()))
    return;
  LockForRun(true);
  // Everything the run needs is decided before it starts: it asks nothing on its way. An
  // insertion's folder is the working tree its undo record goes into: where the log lies.
  const bool insertion = IsInsertionKind(session.Inputs.JobKind);
  const std::string start = insertion ? FolderOf(session.Inputs.JobList.front())
                            : session.Inputs.TargetDir.empty() ? CurrentDirectory()
                                                               : session.Inputs.TargetDir;
  const std::optional<std::string> target =
      dialogs_.ChooseDirectory(start, insertion ? kWorkingTreeTitle : kExtractIntoTitle);
  status_->ClearResults();
  if (!target) {
    // A cancelled chooser wrote nothing: the box says only that the run is over.
    session.Inputs.TargetDir = start;
    dialogs_.ShowInformation(kOperationComplete, IsInsertionKind(session.Inputs.JobKind)
                                                     ? kPutBackTitle
                                                     : kExtractionTitle);
    LockForRun(false);
    return;
  }
  // Extracting again writes over the working tree, and with it the translator's edits.
  std::error_code error;
  if (!insertion && std::filesystem::exists(NativePath(JoinPath(*target, kResultLogName)), error) &&
      !dialogs_.Confirm(*target + " already holds an extraction (result.log). Extracting again "
                                  "writes over its files, and edits made in them are lost. Extract "
                                  "anyway?",
                        kExtractionErrorTitle)) {
    LockForRun(false);
    return;
  }
  session.Inputs.TargetDir = *target;
  session.Outcome = {};
  status_->FocusResults();
  status_->SetSaveLogEnabled(false);
  status_->SetStopEnabled(true);
  run_->Start(
      [this, inputs = session.Inputs, dispatch = dispatch_](StatusSurface& status,
                                                            const std::atomic<bool>& stop) {
        run_outcome_ = RunJobList(inputs, status, stop, dispatch);
      },
      [this] { FinishRun(); });
}

bool TMainForm::InputsReadable(const std::string& nothing_done, const char* title) {
  std::string refused;
  int first = -1;
  const StringList& inputs = session_->Inputs.JobList;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    try {
      FileStream probe(inputs[i], FileStream::Mode::Read);
    } catch (const std::exception& error) {
      const int row = static_cast<int>(i);
      job_list_model_->Mark(row, error.what());
      if (first < 0) first = row;
      refused += (refused.empty() ? "" : "\n") + AsSentence(error.what());
    }
  }
  if (first < 0) return true;
  LogList->setCurrentIndex(job_list_model_->index(first));
  LogList->scrollTo(job_list_model_->index(first));
  status_->ClearResults();
  ShowRunError(refused + " " + nothing_done, title);
  return false;
}

void TMainForm::FinishRun() {
  JobSession& session = *session_;
  session.Outcome = std::move(run_outcome_);
  status_->SetStopEnabled(false);
  ShowUndoSize();  // before the box, which waits for the user
  if (!session.Outcome.Error.empty()) {
    ShowRunError(session.Outcome.Error, RunTitle());
  } else {
    const RunOutcome& outcome = session.Outcome;
    status_->SetExtracted("", 0);
    ShowCompletion(outcome);
  }
  LockForRun(false);
  for (TPackBrowser* browser : findChildren<TPackBrowser*>()) browser->Reload();
}

void TMainForm::LockForRun(bool on) {
  // While a run goes on on its thread the list must stay as it is: the buttons that change it
  // or start another run are off until the run is over.
  QToolButton* const locked[kLockedButtons] = {BAddLog, ProcessDir, BSaveList,
                                               BRemLog, BClearAll,  BProcess};
  for (std::size_t i = 0; i < std::size(locked); ++i) {
    if (on) locked_for_run_[i] = locked[i]->isEnabled();
    locked[i]->setEnabled(on ? false : locked_for_run_[i]);
  }
  running_ = on;
  if (on) return;
  UpdateSaveResults();
  UpdateListCaption();
  ShowUndoSize();
  if (close_after_run_) close();
}

const char* TMainForm::RunTitle() const {
  return IsInsertionKind(session_->Inputs.JobKind) ? kPutBackTitle : kExtractionErrorTitle;
}

void TMainForm::ShowRunError(const std::string& error, const char* title) {
  // The list is as it was: the status line says what it holds, also while the box is open.
  status_->SetCurrentMessage(
      JobListCaption(session_->Inputs.JobKind, session_->Inputs.JobList.size()));
  status_->SetExtracted("", 0);
  status_->SetProgress(0);
  status_->SetTotal(0);
  status_->SetStopEnabled(false);
  // In the results too, so that Save results keeps it.
  status_->AddResult(error);
  status_->SetSaveLogEnabled(true);
  dialogs_.ShowError(error, title);
}

void TMainForm::ShowCompletion(const RunOutcome& outcome) {
  const RunInputs& inputs = session_->Inputs;
  const bool extraction = !IsInsertionKind(inputs.JobKind);
  const std::string left_out =
      LeftOutLine(status_->LeftOutLines(), outcome.Tally.left_out,
                  extraction ? StringList{} : inputs.JobList, inputs.GrowPacks, false);
  const std::string box_text = CompletionBoxText(outcome, left_out);
  const std::string& target = inputs.TargetDir;
  const std::string where =
      extraction ? ExtractionSummaryLine(outcome, target) : InsertionSummaryLine(outcome, target);
  const std::string title = extraction ? kExtractionTitle : kPutBackTitle;
  if (!where.empty()) status_->AddResult(where);
  const std::string text = where.empty() ? box_text : box_text + "\n" + where;
  if (!extraction || where.empty()) {
    if (left_out.empty())
      dialogs_.ShowInformation(text, title);
    else
      dialogs_.ShowWarning(text, title);
    return;
  }
  last_target_ = target;
  OpenTarget->setEnabled(true);
  if (dialogs_.ShowRunCompletion(text, title, !left_out.empty())) OpenTargetFolder();
}

void TMainForm::OpenTargetFolder() {
  if (!last_target_.empty()) dialogs_.OpenFolder(last_target_);
}

void TMainForm::BBrowseClick() {
  const QModelIndex current = LogList->currentIndex();
  const StringList& list = session_->Inputs.JobList;
  // The current pack of the list, or its only one; else the user picks a pack.
  if (session_->Inputs.JobKind == jkDataPack && (current.isValid() || list.size() == 1)) {
    OpenBrowser(list.at(current.isValid() ? static_cast<std::size_t>(current.row()) : 0));
    return;
  }
  int pack_filter = 1;
  for (std::size_t i = 0; i < kFileTypeCount; ++i) {
    if (kFileTypes[i].kind == jkDataPack) pack_filter = static_cast<int>(i) + 1;
  }
  const std::optional<SelectedFiles> selected =
      dialogs_.SelectLog("Browse pack", SelectLogFilter, pack_filter);
  if (selected && !selected->files.empty()) OpenBrowser(selected->files.front());
}

TPackBrowser* TMainForm::OpenBrowser(const std::string& pack_path) {
  auto* browser = new TPackBrowser(dialogs_, this);
  browser->setAttribute(Qt::WA_DeleteOnClose);
  // One run at a time in the whole program: the browser's extraction locks this window too.
  browser->MayRun = [this] { return !running_; };
  connect(browser, &TPackBrowser::RunningChanged, this, &TMainForm::LockForRun);
  // Exit's key quits from the browser too, through the window's own question.
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), browser), &QShortcut::activated, this,
          &QWidget::close);
  if (!browser->Open(pack_path)) {
    delete browser;
    return nullptr;
  }
  // Over the window that opened it, each further browser a step down and to the right, kept
  // on the screen: not wherever the window manager puts a new window.
  const QList<TPackBrowser*> browsers = findChildren<TPackBrowser*>();
  const int open = static_cast<int>(std::count_if(
      browsers.begin(), browsers.end(),
      [browser](const TPackBrowser* other) { return other != browser && other->isVisible(); }));
  QScreen* screen = this->screen();
  if (screen) browser->resize(browser->size().boundedTo(screen->availableGeometry().size()));
  QRect place(QPoint(), browser->size());
  place.moveCenter(frameGeometry().center() + QPoint(24, 24) * open);
  if (screen) {
    const QRect room = screen->availableGeometry();
    place.moveRight(std::min(place.right(), room.right()));
    place.moveBottom(std::min(place.bottom(), room.bottom()));
    place.moveLeft(std::max(place.left(), room.left()));
    place.moveTop(std::max(place.top(), room.top()));
  }
  browser->move(place.topLeft());
  browser->show();
  return browser;
}

void TMainForm::ProcessDirClick() {
  if (running_) return;
  SetEditButtons(false);
  DirForm->SelectLogFilter = SelectLogFilter;
  if (dialogs_.RunDirForm(*DirForm)) ScanChosenDirectory();
  EnableListButtonsIfItems();
  UpdateListCaption();
}

void TMainForm::ScanChosenDirectory() {
  // A folder that is not there or holds nothing to add is reported, and the list stays.
  const std::string root = ToBytes(DirForm->ScanDir->text());
  const std::string mask = DirForm->FileMask();
  std::error_code not_there;
  if (!std::filesystem::is_directory(root, not_there)) {
    dialogs_.ShowInformation("No folder " + root + " to scan.", kDirFormTitle);
    return;
  }
  const int type_index = DirForm->TypeIndex();
  const TJobKind kind = (type_index >= 0 && type_index < static_cast<int>(kFileTypeCount))
                            ? kFileTypes[static_cast<std::size_t>(type_index)].kind
                            : TJobKind{0};
  StringList found;
  bool lists_found = false;
  const bool scanned = ShowingErrors("Process Directory", [&] {
    ScanDirectory(root, mask, found);
    // Scanned project lists are read as lists: their logs make the job list.
    lists_found = !found.empty();
    if (kind == jkProjectList) found = LoadProjectLists(found);
  });
  if (!scanned) return;
  if (found.empty()) {
    dialogs_.ShowInformation(lists_found ? "The project lists below " + root + " name no logs."
                                         : "No file matching " + mask + " below " + root + ".",
                             kDirFormTitle);
    return;
  }
  JobSession& session = *session_;
  session.Inputs.ScanRoot = root;
  session.Inputs.JobKind = kind;
  job_list_model_->Assign(std::move(found));
  session.Inputs.ListFromScan = true;
  FilterFollowsList();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  std::vector<TPackBrowser*> browsers;
  std::string names;
  for (TPackBrowser* browser : findChildren<TPackBrowser*>()) {
    if (!browser->isVisible()) continue;  // closed, waiting to be deleted
    browsers.push_back(browser);
    names += (names.empty() ? "" : ", ") + FileNamePart(browser->PackPath());
  }
  // A browser is a window of its own: quitting from here would take it away unasked.
  if (!close_after_run_ && !browsers.empty() &&
      !dialogs_.Confirm("Quit Quorrin Tool? The pack browser of " + names + " closes with it.",
                        "Exit")) {
    event->ignore();
    return;
  }
  if (running_) {
    // Let the run on its thread stop after the file it is on, and close once it has ended.
    close_after_run_ = true;
    status_->RequestStop();
    for (TPackBrowser* browser : browsers) {
      if (browser->Running()) browser->close();  // stops its extraction first
    }
    event->ignore();
    return;
  }
  for (TPackBrowser* browser : browsers) browser->close();
  DirForm->hide();
  QSettings settings;
  settings.setValue(kGeometryKey, saveGeometry());
  if (auto* splitter = findChild<QSplitter*>("ListAndResults"))
    settings.setValue(kSplitterKey, splitter->saveState());
  QWidget::closeEvent(event);
}

}  // namespace quorrin::app
