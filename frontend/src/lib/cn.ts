import { clsx, type ClassValue } from 'clsx'
import { twMerge } from 'tailwind-merge'

/**
 * Joins class names, skipping the falsy ones; of two Tailwind classes that
 * set the same thing the later one stays, so a colour a caller gives wins
 * over a component's default whatever the order of the built style sheet.
 */
export function cn(...inputs: ClassValue[]): string {
  return twMerge(clsx(inputs))
}
