// The document room's generation from the firm's title defects templates:
// a firm Word document filled from the matter (no one defect chosen), filed
// with its PDF among the matter's documents.
import { isFirmTemplate } from '../../components/tool/templates/rules'
import type { DocumentRoomGenerator } from '../../lib/toolDefinition'
import { tdrApi } from './api'

const generator: DocumentRoomGenerator = {
  listFirmTemplates: async (profileId) =>
    (await tdrApi.listTemplates(profileId))
      .filter((t) => isFirmTemplate({ source_type: t.source_type, customisation_status: (t as { customisation_status?: string }).customisation_status ?? '' }))
      .map((t) => ({ id: t.id, title: t.title })),
  preview: (matterId, templateId) => tdrApi.previewDocument(matterId, templateId, null),
  generate: async (matterId, templateId, profileId) => {
    // No one defect: the document is of the matter's title as a whole.
    const doc = await tdrApi.generateDocument({ matter_id: matterId, template_id: templateId, draft_html: null, defect_id: null, actor_profile_id: profileId })
    return { id: doc.id ?? null, title: doc.title, output_docx_path: doc.output_docx_path, output_pdf_path: doc.output_pdf_path }
  },
}

export default generator
