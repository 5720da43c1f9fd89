/* The FreeType modules of the browser build: the TrueType driver with its
   SFNT tables and the antialiasing renderer draw every glyph of the embedded
   faces, as they do on the desktop (whose hinted TrueType faces never reach
   the autofitter). The other drivers and renderers would only be downloaded. */
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_smooth_renderer_class)
