#include "PackBrowser.h"

#include <algorithm>
#include <optional>

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

#include "FormFont.h"
#include "QtText.h"
#include "RunSummary.h"
#include "common/PathText.h"
#include "jobs/ChosenExtraction.h"
#include "jobs/ProcessingRun.h"

namespace quorrin::app {

namespace {

constexpr const char* kExtractTitle = "Extract selected";

QPlainTextEdit* ReadOnlyPane(QWidget* parent) {
  auto* pane = new QPlainTextEdit(parent);
  pane->setReadOnly(true);
  pane->setLineWrapMode(QPlainTextEdit::NoWrap);
  pane->setTabChangesFocus(true);
  return pane;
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
  Tree->setSortingEnabled(false);

  auto* preview = new QWidget(this);
  PreviewInfo = new QLabel(preview);
  PreviewInfo->setWordWrap(true);
  PreviewInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
  CodePage = new QComboBox(preview);
  for (const std::string& page : PreviewCodePages()) CodePage->addItem(FromBytes(page));
  CodePage->setToolTip("The code page the text is shown in");
  PreviewPages = new QStackedWidget(preview);
  PreviewMessage = new QLabel(PreviewPages);
  PreviewMessage->setWordWrap(true);
  PreviewMessage->setAlignment(Qt::AlignCenter);
  PreviewImage = new QLabel;
  PreviewImage->setAlignment(Qt::AlignCenter);
  ImageArea = new QScrollArea(PreviewPages);
  ImageArea->setWidget(PreviewImage);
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
  SaveLog->hide();
  Results = ReadOnlyPane(this);
  Results->setMaximumHeight(fontMetrics().height() * 4);
  auto* status_row = new QHBoxLayout;
  status_row->addWidget(CurrentMessage, 1);
  status_row->addWidget(Extracted);
  status_row->addWidget(Stop);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(top);
  layout->addWidget(splitter, 1);
  layout->addLayout(status_row);
  layout->addWidget(Progress);
  layout->addWidget(Total);
  layout->addWidget(Results);

  status_ = std::make_unique<QtStatusSurface>(
      StatusControls{CurrentMessage, Progress, Total, Results, Extracted, Stop, SaveLog});
  session_ = std::make_unique<JobSession>(*status_, &status_->StopFlag());
  run_ = std::make_unique<TRunThread>(*status_, this);
  filter_model_ = new TPackFilterModel(this);
  Tree->setModel(filter_model_);

  connect(Filter, &QLineEdit::textChanged, this, [this](const QString& text) {
    filter_model_->SetFilterText(text);
    if (!text.isEmpty()) Tree->expandAll();
  });
  connect(Tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TPackBrowser::ShowPreview);
  connect(Tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TPackBrowser::UpdateExtractButton);
  connect(ExtractSelected, &QPushButton::clicked, this, &TPackBrowser::ExtractSelectedClick);
  connect(Stop, &QPushButton::clicked, this, [this] { status_->RequestStop(); });
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] {
    if (Stop->isEnabled()) status_->RequestStop();
  });
  connect(CodePage, &QComboBox::currentIndexChanged, this, [this] { ShowText(); });
  ShowPreview(QModelIndex());
}

TPackBrowser::~TPackBrowser() = default;

bool TPackBrowser::Open(const std::string& pack_path) {
  std::vector<PackRecord> records;
  try {
    records = ReadPackRecords(*session_, pack_path);
  } catch (const std::exception& error) {
    dialogs_.ShowError(error.what());
    return false;
  }
  pack_path_ = pack_path;
  auto* model = new TPackTreeModel(std::move(records), this);
  filter_model_->setSourceModel(model);
  delete model_;
  model_ = model;
  setWindowTitle(FromBytes(FileNamePart(pack_path) + " - Quorrin Tool"));
  Tree->header()->setSectionResizeMode(TPackTreeModel::kNameColumn, QHeaderView::Stretch);
  Tree->header()->setStretchLastSection(false);
  for (int column :
       {TPackTreeModel::kSizeColumn, TPackTreeModel::kOffsetColumn, TPackTreeModel::kKindColumn})
    Tree->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  const std::size_t count = model_->Records().size();
  status_->SetCurrentMessage(std::to_string(count) +
                             (count == 1 ? " entry record" : " entry records"));
  // A pack of a few folders opens them; a big one stays folded for speed.
  if (count <= 2000) Tree->expandAll();
  ShowPreview(QModelIndex());
  UpdateExtractButton();
  return true;
}

std::vector<std::int64_t> TPackBrowser::SelectedRecords() const {
  std::vector<std::int64_t> records;
  if (!model_) return records;
  // Everything below a selected folder that the filter shows; the model's own walk, since
  // indexes of the filter for a whole big pack take seconds.
  for (const QModelIndex& row : Tree->selectionModel()->selectedRows()) {
    model_->VisitRecords(filter_model_->mapToSource(row), [&](const PackRecord& record) {
      if (record.data_size != 0 && filter_model_->Accepts(record.name))
        records.push_back(record.record);
    });
  }
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  return records;
}

void TPackBrowser::UpdateExtractButton() {
  ExtractSelected->setEnabled(!running_ && model_ && Tree->selectionModel()->hasSelection());
}

void TPackBrowser::ExtractSelectedClick() {
  if (running_ || !model_) return;
  const std::vector<std::int64_t> records = SelectedRecords();
  if (records.empty()) {
    dialogs_.ShowInformation("None of the selected entries holds data to extract.", kExtractTitle);
    return;
  }
  if (MayRun && !MayRun()) {
    dialogs_.ShowInformation("Another run is going on; extract when it has ended.", kExtractTitle);
    return;
  }
  running_ = true;
  UpdateExtractButton();
  emit RunningChanged(true);
  // The target is chosen before the extraction starts: it asks nothing on its way.
  const std::string start =
      session_->Inputs.TargetDir.empty() ? CurrentDirectory() : session_->Inputs.TargetDir;
  const std::optional<std::string> target = dialogs_.ChooseDirectory(start);
  status_->ClearResults();
  if (!target) {
    // A cancelled chooser wrote nothing: the box says only that the run is over.
    dialogs_.ShowInformation(kOperationComplete, kProcessStatusTitle);
    running_ = false;
    UpdateExtractButton();
    emit RunningChanged(false);
    if (close_after_run_) close();
    return;
  }
  session_->Inputs.TargetDir = *target;
  status_->SetStopEnabled(true);
  run_->Start(
      [this, inputs = session_->Inputs, pack = pack_path_, records](StatusSurface& status,
                                                                    const std::atomic<bool>& stop) {
        JobSession run(status, &stop);
        run.Inputs = inputs;
        try {
          ExtractChosenEntries(run, pack, records);
        } catch (const std::exception& error) {
          run.Outcome.Error = error.what();
        }
        run_outcome_ = std::move(run.Outcome);
      },
      [this] { FinishExtraction(); });
}

void TPackBrowser::FinishExtraction() {
  session_->Outcome = std::move(run_outcome_);
  const RunOutcome& outcome = session_->Outcome;
  status_->SetStopEnabled(false);
  if (!outcome.Error.empty()) {
    status_->SetCurrentMessage("");
    status_->SetExtracted("", 0);
    status_->SetProgress(0);
    status_->SetTotal(0);
    status_->AddResult(outcome.Error);
    dialogs_.ShowError(outcome.Error);
  } else {
    status_->SetExtracted("", 0);
    const std::string chosen = std::to_string(outcome.PackEntriesChosen) + " of " +
                               std::to_string(outcome.PackEntriesSeen) + " entries chosen.";
    const std::string where = ExtractionSummaryLine(outcome, session_->Inputs.TargetDir);
    status_->AddResult(chosen);
    status_->AddResult(where);
    if (dialogs_.ShowRunCompletion(CompletionText(outcome) + "\n" + chosen + "\n" + where,
                                   kProcessStatusTitle))
      dialogs_.OpenFolder(session_->Inputs.TargetDir);
  }
  running_ = false;
  UpdateExtractButton();
  emit RunningChanged(false);
  if (close_after_run_) close();
}

void TPackBrowser::ShowPreview(const QModelIndex& current) {
  text_bytes_.clear();
  CodePage->setVisible(false);
  const PackRecord* record =
      model_ ? model_->RecordAt(filter_model_->mapToSource(current)) : nullptr;
  if (!record) {
    PreviewInfo->setText(model_ && current.isValid() ? "A folder" : "");
    PreviewMessage->setText("Choose an entry to see what it holds.");
    PreviewPages->setCurrentWidget(PreviewMessage);
    return;
  }
  const std::string size_text = std::to_string(record->data_size) + " bytes";
  const EntryPreview preview = PreviewEntry(pack_path_, *record);
  const QString name = FromBytes(record->name);
  switch (preview.kind) {
    case EntryPreview::Kind::Image:
      PreviewInfo->setText(QString("%1: %2 x %3, %4 bits")
                               .arg(name)
                               .arg(preview.width)
                               .arg(preview.height)
                               .arg(preview.depth));
      PreviewImage->setPixmap(QPixmap::fromImage(preview.image));
      PreviewPages->setCurrentWidget(ImageArea);
      return;
    case EntryPreview::Kind::Text:
      PreviewInfo->setText(name + ": " + FromBytes(size_text) + ", text");
      text_bytes_ = preview.bytes;
      CodePage->setVisible(true);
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
  if (text_bytes_.empty()) return;  // no text on show
  try {
    PreviewText->setPlainText(DecodeText(text_bytes_, ToBytes(CodePage->currentText())));
    PreviewPages->setCurrentWidget(PreviewText);
  } catch (const std::exception& error) {
    PreviewMessage->setText(FromBytes(error.what()));
    PreviewPages->setCurrentWidget(PreviewMessage);
  }
}

void TPackBrowser::closeEvent(QCloseEvent* event) {
  if (running_) {
    close_after_run_ = true;
    status_->RequestStop();
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace quorrin::app
