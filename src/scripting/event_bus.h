#pragma once

// Applies the frame's queued subscriptions, then its queued unsubscriptions.
void ApplyPendingSubscriptions();
