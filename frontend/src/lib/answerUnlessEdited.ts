// A form whose save answers with the stored record: the answer may arrive
// after the user has gone on typing, and must not put back what they changed.

/**
 * The updater that takes a save's answer into a form's state only while the
 * state is still the one that was sent; once the user has changed it, their
 * edits stay (the next save sends them).
 */
export function answerUnlessEdited<T>(sent: T, answer: T): (current: T) => T {
  return (current) => (Object.is(current, sent) ? answer : current)
}
