// drvhost print's view of the job's document events and escapes (--events), and the answers it gives in the
// user's place (--script): message boxes, and the print-time pop-ups of a VARNEL_U stand-in.
#pragma once
#include <string>

namespace drvhost {

// Lists each document event and each escape with its sizes and result on stdout until the object ends.
class EventListing {
public:
    EventListing();
    ~EventListing();
    EventListing(const EventListing&) = delete;
    EventListing& operator=(const EventListing&) = delete;
};

// Reads the answers: "box ok|cancel|yes|no|N" queues a message-box answer; "dialog CAPTION" names the next
// dialog of that caption, and the dialog steps after it (ok, cancel, click ID, type ID TEXT, select ID N,
// key ID VK, answer N, picture FILE) are played in it as drvhost properties --dialog plays them (a dialog no
// step closes is cancelled); "NAME VALUE [TEXT]" is an answer of the VARNEL_U export NAME, handed to a
// stand-in through UI_STUB_SCRIPT (one word of TEXT); a line whose first character is '#' is a comment. A step
// that does not parse whole is refused. False with the line that is wrong in *err.
bool load_answer_script(const std::string& path, std::string* err);

// The job the scripted dialogs belong to, once StartDoc has made it: a dialog that refuses every closing step
// (ended unanswered) cancels it. True once one has been: the job is not to print.
void script_job(const std::string& printer, unsigned job);
bool job_unanswered();

// After the job: the pictures the dialogs' steps saved ("picture: FILE"), and the steps that failed or
// that no dialog ran. False when a picture could not be saved or a step failed or never ran (said on stderr).
bool report_scripted_dialogs();

}  // namespace drvhost
