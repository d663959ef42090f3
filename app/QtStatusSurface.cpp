/*
 * Forwards a run's status reports to the window's Qt controls, turning byte strings into texts
 * through FromBytes. Left-out lines go both to the results pane and to left_out_, and ClearResults
 * empties both together. RequestStop sets the atomic flag the run reads on its own thread.
 */
#include "QtStatusSurface.h"

#include "CompletionBox.h"
#include "QtText.h"

namespace quorrin::app {

// split would turn an empty pane into one empty line, so an empty text returns no lines; "a\nb"
// gives two.
QStringList ResultLines(const QPlainTextEdit& results) {
  const QString text = results.toPlainText();
  if (text.isEmpty()) return {};
  return text.split('\n');
}

void QtStatusSurface::SetCurrentMessage(const std::string& caption) {
  c_.current_message->setText(FromBytes(caption));
}

void QtStatusSurface::SetProgress(int position) {
  c_.progress->setValue(position);
}

int QtStatusSurface::Progress() const {
  return c_.progress->value();
}

void QtStatusSurface::SetTotalMax(int maximum) {
  c_.total->setMaximum(maximum);
}

void QtStatusSurface::SetTotal(int position) {
  c_.total->setValue(position);
}

void QtStatusSurface::AddResult(const std::string& line) {
  c_.results->appendPlainText(FromBytes(WindowResultLine(line)));
}

// Kept before it is shown, so LeftOutLines matches the left-out lines in the pane since
// ClearResults.
void QtStatusSurface::AddLeftOut(const std::string& line) {
  left_out_.push_back(line);
  AddResult(line);
}

void QtStatusSurface::ClearResults() {
  c_.results->clear();
  left_out_.clear();
}

int QtStatusSurface::ResultCount() const {
  // A document always holds at least one block, so an empty pane would otherwise count 1.
  return c_.results->document()->isEmpty() ? 0 : c_.results->document()->blockCount();
}

void QtStatusSurface::SetExtracted(const std::string& caption, int tag) {
  c_.extracted->setText(FromBytes(caption));
  extracted_tag_ = tag;
}

void QtStatusSurface::SetStopEnabled(bool enabled) {
  c_.stop->setEnabled(enabled);
}

void QtStatusSurface::SetSaveLogEnabled(bool enabled) {
  c_.save_log->setEnabled(enabled);
}

void QtStatusSurface::FocusResults() {
  c_.results->setFocus();
}

void QtStatusSurface::RequestStop() {
  stop_ = true;
  c_.stop->setEnabled(false);
}

}  // namespace quorrin::app
