#pragma once

// A view of the Document, told of its events. It registers with the Document that exists when it
// is made, so it is made only while one exists, and leaves it when it goes.
class DocumentObserver {
public:
    DocumentObserver();
    virtual ~DocumentObserver();
    DocumentObserver(const DocumentObserver&) = delete;
    DocumentObserver& operator=(const DocumentObserver&) = delete;

    // One of Document::Event.
    virtual void on_document_event(const int& event);
};
