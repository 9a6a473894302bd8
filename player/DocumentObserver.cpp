/*
 * Ties an observer's registration to its lifetime; the default event handler ignores every event.
 */
#include "player/DocumentObserver.h"

#include "player/Document.h"

DocumentObserver::DocumentObserver()
{
    Document::instance->add_observer(this);
}

DocumentObserver::~DocumentObserver()
{
    // The Document may already be gone when a view is destroyed.
    if (Document::instance)
        Document::instance->remove_observer(this);
}

void DocumentObserver::on_document_event(const int&)
{
}
