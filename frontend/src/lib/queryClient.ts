import { QueryClient } from '@tanstack/react-query'

// Shared by every screen: answers count as fresh for 30 s and a failed read
// is tried once more before its error shows.
export const queryClient = new QueryClient({
  defaultOptions: {
    queries: { staleTime: 30_000, retry: 1, refetchOnWindowFocus: false },
  },
})
